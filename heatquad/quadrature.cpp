#include "quadrature.hpp"

#include <cstdint>

#include "heatquad/texts.hpp"

namespace heatquad {
namespace {

// Where one sampling loop runs: trip_count(first, stop, increment) passes
// over the grid times first + k * increment.
struct loop_bounds {
  extended first;
  extended stop;
  extended increment;
};

// The six loops, in the order of `sums` and `passes`.
struct six_loops {
  loop_bounds left, right, central, inner, odd, even;
};

six_loops loops_of(const grid& g) {
  const extended step = g.step;
  const extended two_steps = 2 * step;
  return {{g.t_start, g.t_end - step, step},
          {g.t_start + step, g.t_end, step},
          {g.t_start + step, g.t_end, step},
          {g.t_start + step, g.t_end - step, step},
          {g.t_start + step, g.t_end - step, two_steps},
          {g.t_start + two_steps, g.t_end - two_steps, two_steps}};
}

std::int32_t passes_of(const loop_bounds& loop) { return recout::trip_count(loop.first, loop.stop, loop.increment); }

enum class sampled_at { grid_time, midpoint };

// One sampling loop. The grid times are never rounded while the loop runs;
// the piece is chosen by the grid time even where the midpoint is sampled.
real sampling_loop(const grid& g, const current_pulse& pulse, const loop_bounds& loop, sampled_at where) {
  real sum;
  const std::int32_t passes = passes_of(loop);
  const real first_time = loop.first;
  auto* const late_central = pulse.current_late_central != nullptr ? pulse.current_late_central : pulse.current_late;
  for (std::int32_t k = 0; k < passes; ++k) {
    const extended t = first_time + k * loop.increment;
    const bool late = pulse.late_piece_at(t);
    extended i = 0;
    if (where == sampled_at::grid_time) {
      i = late ? pulse.current_late(t) : pulse.current_early(t);
    } else {
      const extended t_mid = ((t - g.step) + t) / 2;
      i = late ? late_central(t_mid) : pulse.current_early(t_mid);
    }
    const real i_squared = i * i;
    sum = sum + i_squared;
  }
  return sum;
}

}  // namespace

grid make_grid(real resistance, real t_start, real t_end, real n_steps) {
  return {resistance, t_start, t_end, n_steps, (t_end - t_start) / n_steps};
}

sums sample(const grid& g, const current_pulse& pulse) {
  const six_loops loops = loops_of(g);
  sums s;
  s.left = sampling_loop(g, pulse, loops.left, sampled_at::grid_time);
  s.right = sampling_loop(g, pulse, loops.right, sampled_at::grid_time);
  s.central = sampling_loop(g, pulse, loops.central, sampled_at::midpoint);
  s.inner = sampling_loop(g, pulse, loops.inner, sampled_at::grid_time);
  s.odd = sampling_loop(g, pulse, loops.odd, sampled_at::grid_time);
  s.even = sampling_loop(g, pulse, loops.even, sampled_at::grid_time);
  return s;
}

passes passes_of(const grid& g) {
  const six_loops loops = loops_of(g);
  return {passes_of(loops.left),  passes_of(loops.right), passes_of(loops.central),
          passes_of(loops.inner), passes_of(loops.odd),   passes_of(loops.even)};
}

integrals rectangle_rules(const grid& g, const sums& s) {
  integrals in;
  in.left = g.step * s.left;
  in.right = g.step * s.right;
  in.central = g.step * s.central;
  return in;
}

real trapezoid_rule(const grid& g, const sums& s, extended f_start, extended f_end) {
  return ((f_start + f_end) / 2 + s.inner) * g.step;
}

real simpson_rule(const grid& g, const sums& s, extended f_start, extended f_end) {
  return ((((f_end + f_start) + 4 * s.odd) + 2 * s.even) * g.step) / 3;
}

integrals integrate(const grid& g, const current_pulse& pulse) {
  const sums s = sample(g, pulse);
  const extended early_at_start = pulse.current_early(g.t_start);
  const extended late_at_end = pulse.current_late(g.t_end);
  const extended f_start = early_at_start * early_at_start;
  const extended f_end = late_at_end * late_at_end;
  integrals in = rectangle_rules(g, s);
  in.trapezoid = trapezoid_rule(g, s, f_start, f_end);
  in.simpson = simpson_rule(g, s, f_start, f_end);
  return in;
}

heats heats_of(const grid& g, const integrals& in) {
  heats q;
  q.left = g.resistance * in.left;
  q.right = g.resistance * in.right;
  q.central = g.resistance * in.central;
  q.trapezoid = g.resistance * in.trapezoid;
  q.simpson = g.resistance * in.simpson;
  return q;
}

void write_report(const heats& q, const integrals& in) {
  using texts::rule_labels;
  recout::write_free_form({texts::heading});
  recout::write_free_form({rule_labels[0], q.left, in.left});
  recout::write_free_form({rule_labels[1], q.right, in.right});
  recout::write_free_form({rule_labels[2], q.central, in.central});
  recout::write_free_form({rule_labels[3], q.trapezoid, in.trapezoid});
  recout::write_free_form({rule_labels[4], q.simpson, in.simpson});
}

}  // namespace heatquad
