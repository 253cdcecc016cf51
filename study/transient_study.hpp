// The study of a transient program's error: its rows against the exact
// response of the circuit, at the program's own step and finer ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scheme.hpp"

namespace transient::study {

// The circuit's exact response to the program's source (its own
// single-precision omega and psi), switched off at its stored t1,
// from zero state: a matrix exponential plus the particular sinusoidal
// solution while the source is on, and the free response after it.
class exact_response {
 public:
  exact_response(const circuit& x, long double omega, long double psi, long double t1);

  struct value {
    long double i;
    long double u;
  };
  value at(long double t) const;

 private:
  value free_response(const value& from, long double t) const;
  value particular(long double t) const;

  long double a_[2][2];  // d/dt (i, u) = a (i, u) + drive
  long double omega_;
  long double psi_;
  long double t1_;
  // The particular solution is Im(z e^{i(omega t + psi)}) for each state.
  long double z_re_[2];
  long double z_im_[2];
  value at_t1_;
};

// One printed row: the program's values and the time its state belongs to.
struct row {
  int table = 1;          // 2 for transient2's second table
  int index = 0;          // the row's number within its table, from 1
  long double time = 0;   // steps taken times the step
  float printed_t = 0;    // the time the program prints
  float i = 0;
  float u = 0;
  long double i_exact = 0;
  long double u_exact = 0;
};

struct program {
  const char* name;
  const char* rule;
  float omega;
  float psi;
  float h;
  float start;     // the time runs from start to t2
  float t1;        // the source is switched off
  float t2;
  int rows_every;  // passes between rows at h
  // The program's rows at `step`, a row every `every` passes.
  std::vector<row> (*rows)(real step, int every);
  // The passes it makes at `step` with the source on.
  std::int64_t (*passes_with_source)(real step);
};

// transient1 to transient4, for n = 1 to 4.
const program& transient_program(int n);

// The rows at `step`, with the exact response beside them. The rows fall
// every rows_every * h / step passes, at the program's times for the steps
// h / 2^k.
std::vector<row> study_rows(const program& p, float step);

// How long after t1 the program's source goes off at `step`: the passes made
// with the source on times the step, less t1. About one step where the last
// of them starts just before t1; near zero where a pass starts at t1.
long double source_overrun(const program& p, float step);

// The number of passes a program makes at `step`, unrounded: its time runs
// from start to t2 (transient2's in two intervals that meet at t1).
long double passes_at(const program& p, long double step);

}  // namespace transient::study
