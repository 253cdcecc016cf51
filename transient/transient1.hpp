// transient1: the switching transient under a 50 Hz source, stepped with the
// trapezoidal predictor-corrector at h = 0.0001 s from 0 to 0.02 s; a row of
// t, i, u for every tenth step.
#pragma once

#include <cmath>

#include "scheme.hpp"

namespace transient1 {

using transient::extended;
using transient::real;

inline constexpr float omega = 314.15927F;  // 100 pi: 2 pi 50 Hz
inline constexpr float psi = 3.7699113F;    // 1.2 pi
inline constexpr float start = 0.0F;
inline constexpr float t1 = 0.01F;  // switch-off time
inline constexpr float t2 = 0.02F;  // end time
inline constexpr float h = 0.0001F;
inline constexpr float rows_every = 10.0F;  // passes from one row to the next

// Steps the transient at `step`; every `every`-th pass, from the first,
// calls row(t, state, steps taken) before its step.
template <class Row>
void run(real step, real every, Row&& row) {
  using namespace transient;
  const circuit x{elements{}, circuit_coefficients(elements{})};
  state s;
  rows_before_steps(start, t2, step, every, s, row, [&](real t) {
    const real sw = switch_value(t, t1);
    // Both source terms take this pass's switch value, so the last pass with
    // the source on still takes s_next from the source.
    const extended s0 = sw * x.k.g_src * x.e.em * std::sin(omega * t + psi);
    const extended s_next = sw * x.k.g_src * x.e.em * std::sin(omega * (t + step) + psi);
    trapezoid_step(s, x, step, s0, s_next);
  });
}

}  // namespace transient1
