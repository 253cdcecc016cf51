// The four transient programs as the study takes them: each program's rule,
// its stability polynomial, its cadence of rows and its data, built in or a
// problem file's; its report; and its circuit's matrix in either
// arithmetic.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "arithmetic.hpp"
#include "problem_file.hpp"
#include "scheme.hpp"
#include "transient_stability.hpp"

namespace transient::study {

using ::study::arithmetic;

struct program {
  int number = 1;        // transientN
  std::string name;
  const char* rule;      // "trapezoidal predictor-corrector"
  polynomial stability;
  int rows_every;        // passes between rows at the program's step
  transient::data d;     // the circuit, the source and the times
  // The data, as a problem file lists them.
  const ::study::program_quantities* quantities;
  std::vector<float> values;
};

// transient1 to transient4 with their built-in data, for n = 1 to 4.
const program& transient_program(int n);

// The programs' quantities, as a problem file names them.
std::span<const ::study::program_quantities> transient_quantities();

// A program with a problem file's data, as read_problem took them: it has
// judged their relations already (an empty interval, a t1 outside it, a
// step longer than it or of too many passes).
program transient_program_of(const ::study::problem& file);

// The program's report at `step`, through recout, as the program writes it.
void write_report(const program& p, real step);

// The circuit's matrix from the coefficients as the arithmetic `how` holds
// them; no number (NaN) where a coefficient lies beyond single precision in
// the program's, where the program would stop with its fault.
matrix matrix_of(const program& p, arithmetic how);

// The number of passes a program makes at `step`, unrounded: its time runs
// from start to t2 (transient2's in two intervals that meet at t1).
long double passes_at(const program& p, long double step);

}  // namespace transient::study
