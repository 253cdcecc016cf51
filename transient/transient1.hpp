// transient1: the switching transient under a 50 Hz source, stepped with the
// trapezoidal predictor-corrector at h = 0.0001 s from 0 to 0.02 s; a row of
// t, i, u for every tenth step.
#pragma once

#include <cmath>
#include <cstdint>

#include "scheme.hpp"
#include "transient/texts.hpp"

namespace transient1 {

using transient::extended;
using transient::real;

// The built-in data.
inline transient::data built_in() {
  return {.omega = 314.15927F,  // 100 pi: 2 pi 50 Hz
          .psi = 3.7699113F};   // 1.2 pi
}

inline constexpr float rows_every = 10.0F;  // passes from one row to the next

// Steps the transient at `step`; every `every`-th pass, from the first,
// calls row(t, state, steps taken) before its step, and watch(t, state)
// after it.
template <class Q = real, class Row, class Watch = transient::no_watch>
void run(const transient::data& d, std::type_identity_t<Q> step, std::type_identity_t<Q> every, Row&& row, Watch&& watch = {}) {
  using namespace transient;
  const basic_circuit<Q> x = circuit_of<Q>(d);
  basic_state<Q> s;
  rows_before_steps<Q>(d.start, d.t2, step, every, s, row, [&](Q t) {
    const Q sw = switch_value<Q>(t, d.t1);
    // Both source terms take this pass's switch value, so the last pass with
    // the source on still takes s_next from the source.
    const extended s0 = sw * x.coefficients.g_src * x.quantities.em * std::sin(d.omega * t + d.psi);
    const extended s_next = sw * x.coefficients.g_src * x.quantities.em * std::sin(d.omega * (t + step) + d.psi);
    trapezoid_step(s, x, step, s0, s_next);
    watch(t, s);
  });
}

// The report at `step`: the heading, then a row in fixed columns every
// rows_every passes.
inline void write_report(const transient::data& d, real step) {
  // 10 blanks, the time, 6 blanks, the current, 6 blanks, the voltage.
  constexpr recout::layout columns{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6),
                                   recout::fixed(10, 6), recout::blanks(6), recout::fixed(10, 6)};
  recout::write_free_form({transient::texts::time_current_voltage});
  run(d, step, rows_every,
      [&](real t, const transient::state& s, std::int64_t) { recout::write_laid_out(columns, {t, s.i, s.u}); });
}

}  // namespace transient1
