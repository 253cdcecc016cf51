// transient4: the switching transient under a 30 Hz source, stepped with the
// re-slope rule at h = 0.00005 s from 0 to 0.02 s; the capacitor voltage
// alone for every fifteenth step.
#pragma once

#include <cmath>
#include <cstdint>

#include "scheme.hpp"

namespace transient4 {

using transient::extended;
using transient::real;

inline constexpr float start = 0.0F;
inline constexpr float t1 = 0.01F;  // switch-off time
inline constexpr float t2 = 0.02F;  // end time
// Phase and frequency with pi taken as 3.14, as stored: one unit in the
// last place above the decimals 1.884 and 188.4.
inline constexpr float psi = 1.8840001F;    // 108 degrees
inline constexpr float omega = 188.40001F;  // 2 pi 30 Hz
inline constexpr float h = 0.00005F;        // 0.02 s in 400 steps
inline constexpr std::int32_t rows_every = 15;

// Steps the transient at `step`; a pass that finds `every` passes done since
// the last row calls row(t, state, steps taken) before its step.
template <class Row>
void run(real step, std::int32_t every, Row&& row) {
  using namespace transient;
  const elements e;
  // g_src goes unused: the gain below forms the same quotient at every pass.
  const circuit x{e, circuit_coefficients(e)};
  state s;
  std::int64_t steps = 0;
  std::int32_t count = 0;
  time_loop(start, t2, step, [&](real t) {
    if (count == every) {
      row(t, s, steps);
      count = 0;
    }
    const real g_on = t < t1 ? real(e.r2 / (e.r1 + e.r2)) : real(0.0F);
    const extended s0 = g_on * (e.em * std::sin(omega * t + psi));
    reslope_step(s, x, step, s0);
    ++steps;
    count = count + 1;
  });
}

}  // namespace transient4
