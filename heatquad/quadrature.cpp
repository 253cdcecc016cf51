#include "quadrature.hpp"

#include <cstdint>

#include "heatquad/texts.hpp"

namespace heatquad {
namespace {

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

constexpr six_loops loops{{0, 1, 1}, {1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 2}, {2, 2, 2}};

// The program's loop: trip_count(first, stop, increment) passes over the
// grid times first + k * increment, with first rounded to single precision
// and first and stop formed in the extended type from the rounded step.
struct program_loop {
  std::int32_t passes;
  real first_time;
  extended increment;

  program_loop(const grid& g, const loop_indices& loop) {
    const extended step = g.step;
    const extended first = g.t_start + loop.first * step;
    const extended stop = g.t_end - loop.last_from_end * step;
    increment = loop.stride * step;
    passes = recout::trip_count(first, stop, increment);
    first_time = first;
  }
  extended time(std::int32_t k) const { return first_time + k * increment; }
};

// The rule's own loop: every grid index it needs, at t_start + j * step.
struct ideal_loop {
  std::int32_t passes;
  std::int32_t first;
  std::int32_t stride;
  extended t_start;
  extended step;

  ideal_loop(const basic_grid<extended>& g, const loop_indices& loop)
      : first(loop.first), stride(loop.stride), t_start(g.t_start), step(g.step) {
    const auto n = static_cast<std::int32_t>(g.n_steps);
    const std::int32_t last = n - loop.last_from_end;
    passes = last < first ? 0 : (last - first) / stride + 1;
  }
  extended time(std::int32_t k) const { return t_start + static_cast<extended>(first + k * stride) * step; }
};

template <class Q>
using loop_of = std::conditional_t<program_arithmetic<Q>, program_loop, ideal_loop>;

enum class sampled_at { grid_time, midpoint };

// One sampling loop. The grid times are never rounded while the loop runs;
// the piece is chosen by the grid time even where the midpoint is sampled.
template <class Q>
Q sampling_loop(const basic_grid<Q>& g, const current_pulse& pulse, const loop_indices& indices, sampled_at where) {
  Q sum = 0;
  const loop_of<Q> loop(g, indices);
  const auto& late_central = pulse.current_late_central ? pulse.current_late_central : pulse.current_late;
  for (std::int32_t k = 0; k < loop.passes; ++k) {
    const extended t = loop.time(k);
    const bool late = pulse.late_piece_at(t);
    extended i = 0;
    if (where == sampled_at::grid_time) {
      i = late ? pulse.current_late(t) : pulse.current_early(t);
    } else {
      const extended t_mid = ((t - g.step) + t) / 2;
      i = late ? late_central(t_mid) : pulse.current_early(t_mid);
    }
    const Q i_squared = i * i;
    sum = sum + i_squared;
  }
  return sum;
}

}  // namespace

template <class Q>
basic_sums<Q> sample(const basic_grid<Q>& g, const current_pulse& pulse) {
  basic_sums<Q> s;
  s.left = sampling_loop(g, pulse, loops.left, sampled_at::grid_time);
  s.right = sampling_loop(g, pulse, loops.right, sampled_at::grid_time);
  s.central = sampling_loop(g, pulse, loops.central, sampled_at::midpoint);
  s.inner = sampling_loop(g, pulse, loops.inner, sampled_at::grid_time);
  s.odd = sampling_loop(g, pulse, loops.odd, sampled_at::grid_time);
  s.even = sampling_loop(g, pulse, loops.even, sampled_at::grid_time);
  return s;
}

template <class Q>
passes passes_of(const basic_grid<Q>& g) {
  return {loop_of<Q>(g, loops.left).passes,  loop_of<Q>(g, loops.right).passes, loop_of<Q>(g, loops.central).passes,
          loop_of<Q>(g, loops.inner).passes, loop_of<Q>(g, loops.odd).passes,   loop_of<Q>(g, loops.even).passes};
}

template basic_sums<real> sample(const basic_grid<real>&, const current_pulse&);
template basic_sums<extended> sample(const basic_grid<extended>&, const current_pulse&);
template passes passes_of(const basic_grid<real>&);
template passes passes_of(const basic_grid<extended>&);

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
