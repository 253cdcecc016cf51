// The skeleton of the heat quadrature reports: a current pulse of two
// polynomial pieces, its square integrated over one grid of subintervals with
// five composite rules, each integral turned into heat by a resistance, and
// the six records of the report.
#pragma once

#include <recout/recout.hpp>

#include <cstdint>

namespace heatquad {

using recout::extended;
using recout::real;

// The built-in data, set in this order.
struct grid {
  real resistance;  // heat = resistance * integral
  real t_start;     // the integration interval
  real t_end;
  real n_steps;     // number of subintervals
  real step;        // (t_end - t_start) / n_steps, rounded once
};

grid make_grid(real resistance, real t_start, real t_end, real n_steps);

// A current pulse: two pieces of time and the comparison of a grid time with
// the breakpoint that chooses between them. The pieces are evaluated in the
// extended type and their values are not rounded.
struct current_pulse {
  bool (*late_piece_at)(extended t);    // true where the grid time t takes the late piece
  extended (*current_early)(extended x);
  extended (*current_late)(extended x);
  // The late piece as the central loop writes it, when it differs.
  extended (*current_late_central)(extended x) = nullptr;
};

// The six running sums of the squared current, one per sampling loop.
struct sums {
  real left;     // grid points 0 to n - 1
  real right;    // 1 to n
  real central;  // midpoints of the subintervals ending at 1 to n
  real inner;    // 1 to n - 1
  real odd;      // odd points 1 to n - 1
  real even;     // even points 2 to n - 2
};

sums sample(const grid& g, const current_pulse& pulse);

// The passes each sampling loop of `sums` makes on a grid. On n subintervals
// the rules need n, n, n, n - 1, n / 2 and n / 2 - 1 of them; a step rounded
// to single precision can make a loop one pass short or one too many.
struct passes {
  std::int32_t left;
  std::int32_t right;
  std::int32_t central;
  std::int32_t inner;
  std::int32_t odd;
  std::int32_t even;
};

passes passes_of(const grid& g);

struct integrals {
  real left;
  real right;
  real central;
  real trapezoid;
  real simpson;
};

// The three rectangle rules; the trapezoid and Simpson integrals are left
// at zero for the program to form.
integrals rectangle_rules(const grid& g, const sums& s);

// The trapezoid and Simpson rules with the squared current at the interval's
// ends.
real trapezoid_rule(const grid& g, const sums& s, extended f_start, extended f_end);
real simpson_rule(const grid& g, const sums& s, extended f_start, extended f_end);

// The five integrals of a pulse whose end values are the early piece at
// t_start and the late piece at t_end, squared.
integrals integrate(const grid& g, const current_pulse& pulse);

struct heats {
  real left;
  real right;
  real central;
  real trapezoid;
  real simpson;
};

// resistance * integral for each rule.
heats heats_of(const grid& g, const integrals& in);

// The heading and one record per rule with its heat and its integral.
void write_report(const heats& q, const integrals& in);

}  // namespace heatquad
