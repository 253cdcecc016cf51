// Arithmetic faults and counted loops.
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "failure.hpp"
#include "fault_flags.hpp"
#include "platform.hpp"
#include "recout/arithmetic.hpp"

namespace recout {

void detail::clear_fault_flags() { std::feclearexcept(FE_ALL_EXCEPT); }

namespace {

thread_local fault_handler thread_handler = nullptr;

}  // namespace

fault_handler set_fault_handler(fault_handler handler) noexcept {
  const fault_handler before = thread_handler;
  thread_handler = handler;
  return before;
}

namespace {

// The fault that made an infinity of the extended type: an overflow where
// that exception was raised, and otherwise a division by zero (a division
// flag left by an earlier operation whose infinity was never stored does
// not turn an overflow into a division).
//
// WebAssembly has no floating-point exception flags. There the extended
// type is IEEE binary128, whose range no expression of single-precision
// operands overflows short of an exponential of a huge argument, so its
// infinity is taken for a division by zero.
fault fault_of_infinity() {
#if defined(FE_OVERFLOW) && defined(FE_DIVBYZERO)
  if (std::fetestexcept(FE_OVERFLOW) != 0) return fault::overflow;
  return std::fetestexcept(FE_DIVBYZERO) != 0 ? fault::divide_by_zero : fault::overflow;
#else
  return fault::divide_by_zero;
#endif
}

}  // namespace

// A NaN comes from an invalid operation. A value that is finite in the
// extended type overflowed when it was rounded to single precision.
void stop_on_non_finite(extended value) {
  if (std::isnan(value)) stop_on_fault(fault::invalid);
  if (std::isfinite(value)) stop_on_fault(fault::overflow);
  stop_on_fault(fault_of_infinity());
}

void stop_on_fault(fault kind) {
  if (thread_handler != nullptr) thread_handler(kind);
  std::string_view code = "01";
  std::string_view reason = "invalid";
  switch (kind) {
    case fault::invalid:
      break;
    case fault::divide_by_zero:
      code = "03";
      reason = "divide by 0";
      break;
    case fault::overflow:
      code = "04";
      reason = "overflow";
      break;
  }
  std::string message = "\r\nrun-time error M61";
  message += code;
  message += ": MATH\r\n- floating-point error: ";
  message += reason;
  message += "\r\n";
  // Nothing more can be reported if this write fails. The report channel is
  // left as it is: no buffered record is written. The program's own C
  // streams are written out, after the message: a broken pipe's SIGPIPE
  // would end the run before it.
  (void)detail::platform::write_all(detail::platform::standard_error(), message);
  detail::write_out_c_streams();
  std::_Exit(128 + static_cast<int>(kind));
}

std::int32_t trip_count(extended first, extended stop, extended increment) {
  const extended quotient = ((stop - first) + increment) / increment;
  if (!std::isfinite(quotient)) stop_on_non_finite(quotient);
  const extended count = std::trunc(quotient);
  // A count outside the 32-bit range cannot be converted.
  if (count > extended{INT32_MAX} || count < extended{INT32_MIN}) stop_on_fault(fault::invalid);
  return static_cast<std::int32_t>(count);
}

}  // namespace recout
