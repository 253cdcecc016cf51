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

#include <array>
#include <cstdint>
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
// the breakpoint that chooses between them, each any callable of the
// extended type, so that a program's pieces are compiled into the loops
// that sample them. The pieces are evaluated in the extended type and
// their values are not rounded.
template <class LateAt, class Early, class Late, class LateCentral>
struct current_pulse {
  LateAt late_piece_at;  // true where the grid time t takes the late piece
  Early current_early;
  Late current_late;
  LateCentral current_late_central;  // the late piece as the central loop writes it
};

// A pulse whose central loop writes the late piece as the other loops do,
// and one whose central loop writes it its own way.
template <class LateAt, class Early, class Late>
current_pulse<LateAt, Early, Late, Late> make_pulse(LateAt late_piece_at, Early early, Late late) {
  return {late_piece_at, early, late, late};
}

template <class LateAt, class Early, class Late, class LateCentral>
current_pulse<LateAt, Early, Late, LateCentral> make_pulse(LateAt late_piece_at, Early early, Late late,
                                                           LateCentral late_central) {
  return {late_piece_at, early, late, late_central};
}

// What the loops tell as they go: one call for each sample taken. The
// programs tell nothing; a study counts its progress with it.
struct no_tally {
  void operator()() const {}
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

// Where one sampling loop runs, as grid indices: first, first + stride, ...
// up to last. The program forms its times from the rounded step; the rule's
// own arithmetic takes the indices as they are.
struct loop_indices {
  std::int32_t first;
  std::int32_t last_from_end;  // last = n - last_from_end
  std::int32_t stride;
};

// The six loops, in the order of `sums` and `passes`.
struct six_loops {
  loop_indices left, right, central, inner, odd, even;
};

inline constexpr six_loops loops{{0, 1, 1}, {1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 2}, {2, 2, 2}};

// The program's loop: trip_count(first, stop, increment) passes over the
// grid times first + k * increment, with first rounded to single precision
// and first and stop formed in the extended type from the rounded step.
struct program_loop {
  std::int32_t passes;
  real first_time;
  extended increment;

  program_loop(const grid& g, const loop_indices& loop);
  extended time(std::int32_t k) const { return first_time + k * increment; }
};

// The rule's own loop: every grid index it needs, at t_start + j * step.
struct ideal_loop {
  std::int32_t passes;
  std::int32_t first;
  std::int32_t stride;
  extended t_start;
  extended step;

  ideal_loop(const basic_grid<extended>& g, const loop_indices& loop);
  extended time(std::int32_t k) const { return t_start + static_cast<extended>(first + k * stride) * step; }
};

template <class Q>
using loop_of = std::conditional_t<program_arithmetic<Q>, program_loop, ideal_loop>;

enum class sampled_at { grid_time, midpoint };

// One sampling loop. The grid times are never rounded while the loop runs;
// the piece is chosen by the grid time even where the midpoint is sampled.
template <class Q, class Pulse, class Tally>
Q sampling_loop(const basic_grid<Q>& g, const Pulse& pulse, const loop_indices& indices, sampled_at where,
                Tally& tally) {
  Q sum = 0;
  const loop_of<Q> loop(g, indices);
  for (std::int32_t k = 0; k < loop.passes; ++k) {
    const extended t = loop.time(k);
    const bool late = pulse.late_piece_at(t);
    extended i = 0;
    if (where == sampled_at::grid_time) {
      i = late ? pulse.current_late(t) : pulse.current_early(t);
    } else {
      const extended t_mid = ((t - g.step) + t) / 2;
      i = late ? pulse.current_late_central(t_mid) : pulse.current_early(t_mid);
    }
    const Q i_squared = i * i;
    sum = sum + i_squared;
    tally();
  }
  return sum;
}

template <class Q, class Pulse, class Tally = no_tally>
basic_sums<Q> sample(const basic_grid<Q>& g, const Pulse& pulse, Tally tally = {}) {
  basic_sums<Q> s;
  s.left = sampling_loop(g, pulse, loops.left, sampled_at::grid_time, tally);
  s.right = sampling_loop(g, pulse, loops.right, sampled_at::grid_time, tally);
  s.central = sampling_loop(g, pulse, loops.central, sampled_at::midpoint, tally);
  s.inner = sampling_loop(g, pulse, loops.inner, sampled_at::grid_time, tally);
  s.odd = sampling_loop(g, pulse, loops.odd, sampled_at::grid_time, tally);
  s.even = sampling_loop(g, pulse, loops.even, sampled_at::grid_time, tally);
  return s;
}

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

// One value for each of the five rules, in the order of the report: an
// integral each, or a heat each.
template <class T>
struct per_rule {
  T left = 0;
  T right = 0;
  T central = 0;
  T trapezoid = 0;
  T simpson = 0;

  std::array<T, 5> in_order() const { return {left, right, central, trapezoid, simpson}; }
};

template <class Q>
using basic_integrals = per_rule<Q>;
using integrals = basic_integrals<real>;

template <class Q>
using basic_heats = per_rule<Q>;
using heats = basic_heats<real>;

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
template <class Q, class Pulse, class Tally = no_tally>
basic_integrals<Q> integrate(const basic_grid<Q>& g, const Pulse& pulse, Tally tally = {}) {
  const basic_sums<Q> s = sample(g, pulse, tally);
  const extended early_at_start = pulse.current_early(g.t_start);
  const extended late_at_end = pulse.current_late(g.t_end);
  const extended f_start = early_at_start * early_at_start;
  const extended f_end = late_at_end * late_at_end;
  basic_integrals<Q> in = rectangle_rules(g, s);
  in.trapezoid = trapezoid_rule(g, s, f_start, f_end);
  in.simpson = simpson_rule(g, s, f_start, f_end);
  return in;
}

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
