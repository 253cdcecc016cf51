// transient3: the switching transient under an 80 Hz source, stepped with the
// re-slope rule at h = 0.0001 s from 0 to 0.02 s; a row of t, i, u for every
// tenth step.
#pragma once

#include <cmath>

#include "scheme.hpp"

namespace transient3 {

using transient::extended;
using transient::real;

inline constexpr float omega = 502.6548F;  // 2 pi 80 Hz, as the data give it
inline constexpr float psi = 2.513274F;    // 0.8 pi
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
    const extended s0 = sw * x.k.g_src * x.e.em * std::sin(omega * t + psi);
    reslope_step(s, x, step, s0);
  });
}

}  // namespace transient3
