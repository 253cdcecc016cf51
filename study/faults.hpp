// The programs' arithmetic faults as results: a study runs a calculation at
// many steps or counts in one process, and one that faults (an unstable
// step, a problem whose values overflow) must not end the others.
#pragma once

#include <recout/arithmetic.hpp>

#include <cfenv>

namespace study {

// A fault of the program's arithmetic, thrown where the program would stop.
struct arithmetic_fault {
  recout::fault kind;
};

[[noreturn]] inline void throw_fault(recout::fault kind) { throw arithmetic_fault{kind}; }

// While it lives, the calling thread's faults are thrown as
// arithmetic_fault, from clear fault flags, so that each fault is told by
// the operation that made it.
class faults_thrown {
 public:
  faults_thrown() : before_(recout::set_fault_handler(throw_fault)) { std::feclearexcept(FE_ALL_EXCEPT); }
  ~faults_thrown() { recout::set_fault_handler(before_); }
  faults_thrown(const faults_thrown&) = delete;
  faults_thrown& operator=(const faults_thrown&) = delete;

 private:
  recout::fault_handler before_;
};

// "overflow", as the run-time error names it.
inline const char* fault_name(recout::fault kind) {
  switch (kind) {
    case recout::fault::invalid: return "invalid";
    case recout::fault::divide_by_zero: return "divide by 0";
    case recout::fault::overflow: return "overflow";
  }
  return "overflow";
}

}  // namespace study
