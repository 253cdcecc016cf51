// The skeleton of the heat quadrature reports: a current pulse of two
// polynomial pieces, its square integrated over one grid of subintervals with
// five composite rules, each integral turned into heat by a resistance, and
// the six records of the report.
//
// The skeleton computes in either of two arithmetics, chosen by the type Q
// of its quantities:
// - real, the program's: every named quantity is a single-precision real,
//   the step is rounded once, a loop's passes are trip_count's and its grid
//   times start from its rounded first time;
// - extended, the rule's own: the extended type throughout, the grid times
//   t_start + j * step for the grid index j, and the passes the rule needs.
#pragma once

#include <recout/recout.hpp>

#include <cstdint>
#include <functional>
#include <type_traits>

#include "support/program_arithmetic.hpp"

namespace heatquad {

using recout::extended;
using recout::real;

using support::program_arithmetic;

// The built-in data, set in this order.
template <class Q>
struct basic_grid {
  Q resistance;  // heat = resistance * integral
  Q t_start;     // the integration interval
  Q t_end;
  Q n_steps;     // number of subintervals
  Q step;        // (t_end - t_start) / n_steps, rounded once
};
using grid = basic_grid<real>;

template <class Q = real>
basic_grid<Q> make_grid(real resistance, real t_start, real t_end, real n_steps) {
  const Q step = (t_end - t_start) / n_steps;
  return {resistance, t_start, t_end, n_steps, step};
}

// The grid of a program's data, which names these four quantities.
template <class Q = real, class Data>
basic_grid<Q> grid_of(const Data& d) {
  return make_grid<Q>(d.resistance, d.t_start, d.t_end, d.n_steps);
}

// A current pulse: two pieces of time and the comparison of a grid time with
// the breakpoint that chooses between them. The pieces are evaluated in the
// extended type and their values are not rounded.
struct current_pulse {
  std::function<bool(extended t)> late_piece_at;  // true where the grid time t takes the late piece
  std::function<extended(extended x)> current_early;
  std::function<extended(extended x)> current_late;
  // The late piece as the central loop writes it, when it differs.
  std::function<extended(extended x)> current_late_central = nullptr;
};

// The six running sums of the squared current, one per sampling loop.
template <class Q>
struct basic_sums {
  Q left = 0;     // grid points 0 to n - 1
  Q right = 0;    // 1 to n
  Q central = 0;  // midpoints of the subintervals ending at 1 to n
  Q inner = 0;    // 1 to n - 1
  Q odd = 0;      // odd points 1 to n - 1
  Q even = 0;     // even points 2 to n - 2
};
using sums = basic_sums<real>;

template <class Q>
basic_sums<Q> sample(const basic_grid<Q>& g, const current_pulse& pulse);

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

template <class Q>
passes passes_of(const basic_grid<Q>& g);

template <class Q>
struct basic_integrals {
  Q left = 0;
  Q right = 0;
  Q central = 0;
  Q trapezoid = 0;
  Q simpson = 0;
};
using integrals = basic_integrals<real>;

// The three rectangle rules; the trapezoid and Simpson integrals are left
// at zero for the program to form.
template <class Q>
basic_integrals<Q> rectangle_rules(const basic_grid<Q>& g, const basic_sums<Q>& s) {
  basic_integrals<Q> in;
  in.left = g.step * s.left;
  in.right = g.step * s.right;
  in.central = g.step * s.central;
  return in;
}

// The trapezoid and Simpson rules with the squared current at the interval's
// ends.
template <class Q>
Q trapezoid_rule(const basic_grid<Q>& g, const basic_sums<Q>& s, extended f_start, extended f_end) {
  return ((f_start + f_end) / 2 + s.inner) * g.step;
}

template <class Q>
Q simpson_rule(const basic_grid<Q>& g, const basic_sums<Q>& s, extended f_start, extended f_end) {
  return ((((f_end + f_start) + 4 * s.odd) + 2 * s.even) * g.step) / 3;
}

// The five integrals of a pulse whose end values are the early piece at
// t_start and the late piece at t_end, squared.
template <class Q>
basic_integrals<Q> integrate(const basic_grid<Q>& g, const current_pulse& pulse) {
  const basic_sums<Q> s = sample(g, pulse);
  const extended early_at_start = pulse.current_early(g.t_start);
  const extended late_at_end = pulse.current_late(g.t_end);
  const extended f_start = early_at_start * early_at_start;
  const extended f_end = late_at_end * late_at_end;
  basic_integrals<Q> in = rectangle_rules(g, s);
  in.trapezoid = trapezoid_rule(g, s, f_start, f_end);
  in.simpson = simpson_rule(g, s, f_start, f_end);
  return in;
}

template <class Q>
struct basic_heats {
  Q left = 0;
  Q right = 0;
  Q central = 0;
  Q trapezoid = 0;
  Q simpson = 0;
};
using heats = basic_heats<real>;

// resistance * integral for each rule.
template <class Q>
basic_heats<Q> heats_of(const basic_grid<Q>& g, const basic_integrals<Q>& in) {
  basic_heats<Q> q;
  q.left = g.resistance * in.left;
  q.right = g.resistance * in.right;
  q.central = g.resistance * in.central;
  q.trapezoid = g.resistance * in.trapezoid;
  q.simpson = g.resistance * in.simpson;
  return q;
}

// The heading and one record per rule with its heat and its integral.
void write_report(const heats& q, const integrals& in);

// A program's whole report on the grid of its data: `integrate(d, g)` is
// the program's own calculation of the five integrals.
template <class Data>
void write_report_of(const Data& d) {
  const grid g = grid_of(d);
  const integrals in = integrate(d, g);
  write_report(heats_of(g, in), in);
}

}  // namespace heatquad
