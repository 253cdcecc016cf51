/*
 * Finds how many passes each sampling loop makes and writes the report's records. The program's
 * loop counts from times built with the rounded step, the ideal one from whole grid indices.
 */
#include "quadrature.hpp"

#include <cstdint>

#include "heatquad/texts.hpp"

namespace heatquad {

program_loop::program_loop(const grid& g, const loop_indices& loop) {
  const extended step = g.step;
  const extended first = g.t_start + loop.first * step;
  const extended stop = g.t_end - loop.last_from_end * step;
  // Must be set before trip_count reads it; first is handed over still unrounded, and only
  // first_time rounds it.
  increment = loop.stride * step;
  passes = recout::trip_count(first, stop, increment);
  first_time = first;
}

ideal_loop::ideal_loop(const basic_grid<extended>& g, const loop_indices& loop)
    : first(loop.first), stride(loop.stride), t_start(g.t_start), step(g.step) {
  const auto n = static_cast<std::int32_t>(g.n_steps);
  const std::int32_t last = n - loop.last_from_end;
  // With n = 100 the odd loop makes (99 - 1) / 2 + 1 = 50 passes. With n = 1 its last is 0, and
  // without the test (0 - 1) / 2 would truncate to 0 and give one pass.
  passes = last < first ? 0 : (last - first) / stride + 1;
}

template <class Q>
passes passes_of(const basic_grid<Q>& g) {
  return {loop_of<Q>(g, loops.left).passes,  loop_of<Q>(g, loops.right).passes, loop_of<Q>(g, loops.central).passes,
          loop_of<Q>(g, loops.inner).passes, loop_of<Q>(g, loops.odd).passes,   loop_of<Q>(g, loops.even).passes};
}

// The body is defined only here, so other files can link just these two types.
template passes passes_of(const basic_grid<real>&);
template passes passes_of(const basic_grid<extended>&);

void write_report(const heats& q, const integrals& in) {
  using texts::rule_labels;
  recout::write_free_form({texts::heading});
  // Labels pair with rules by position alone.
  recout::write_free_form({rule_labels[0], q.left, in.left});
  recout::write_free_form({rule_labels[1], q.right, in.right});
  recout::write_free_form({rule_labels[2], q.central, in.central});
  recout::write_free_form({rule_labels[3], q.trapezoid, in.trapezoid});
  recout::write_free_form({rule_labels[4], q.simpson, in.simpson});
}

}  // namespace heatquad
