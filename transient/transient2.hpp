// transient2: the switching transient under an 8 Hz source as two tables,
// 0 < t < t1 with the source on and t1 < t < t2 without it, stepped with the
// midpoint rule at h = 0.0001 s; a row after every step.
#pragma once

#include <cmath>
#include <cstdint>

#include "scheme.hpp"

namespace transient2 {

using transient::extended;
using transient::real;

inline constexpr float psi = 1.2566371F;    // 0.4 pi
inline constexpr float omega = 50.265484F;  // 16 pi: 2 pi 8 Hz
inline constexpr float start = 0.0F;
inline constexpr float t1 = 0.01F;          // switch-off time
inline constexpr float t2 = 0.02F;          // end time
inline constexpr float h = 0.0001F;
inline constexpr int rows_every = 1;  // a row after every pass

// Steps the transient at `step` in two intervals. Each starts with
// table(1 or 2); after every `every`-th pass of an interval, row(table, t,
// state, steps taken) shows the time at the start of the pass beside the
// state at its end.
template <class Table, class Row>
void run(real step, int every, Table&& table, Row&& row) {
  using namespace transient;
  const circuit x{elements{}, circuit_coefficients(elements{})};
  state s;
  std::int64_t steps = 0;

  table(1);
  const reciprocals unrounded{1 / x.e.l, 1 / x.e.c};
  std::int64_t pass = 0;
  time_loop(start, t1, step, [&](real t) {
    const real e0 = x.e.em * std::sin(omega * t + psi);
    const real e_half = x.e.em * std::sin(omega * (t + step / 2) + psi);
    midpoint_step(s, x, step, x.k.g_src * e0, x.k.g_src * e_half, unrounded);
    ++steps;
    if (++pass % every == 0) row(1, t, s, steps);
  });

  // The source is removed; the state carries on, the time restarts at t1.
  // This interval divides by l and c through single-precision reciprocals.
  table(2);
  const reciprocals rounded{real(1 / x.e.l), real(1 / x.e.c)};
  pass = 0;
  time_loop(t1, t2, step, [&](real t) {
    midpoint_step(s, x, step, 0, 0, rounded);
    ++steps;
    if (++pass % every == 0) row(2, t, s, steps);
  });
}

}  // namespace transient2
