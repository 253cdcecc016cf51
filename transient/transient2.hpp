// transient2: the switching transient under an 8 Hz source as two tables,
// 0 < t < t1 with the source on and t1 < t < t2 without it, stepped with the
// midpoint rule at h = 0.0001 s; a row after every step.
#pragma once

#include <cmath>
#include <cstdint>

#include "scheme.hpp"
#include "transient/texts.hpp"

namespace transient2 {

using transient::extended;
using transient::real;

// The built-in data.
inline transient::data built_in() {
  return {.omega = 50.265484F,  // 16 pi: 2 pi 8 Hz
          .psi = 1.2566371F};   // 0.4 pi
}

inline constexpr int rows_every = 1;  // a row after every pass

// Steps the transient at `step` in two intervals. Each starts with
// table(1 or 2); after every `every`-th pass of an interval, row(table, t,
// state, steps taken) shows the time at the start of the pass beside the
// state at its end. watch(t, state) follows every step.
template <class Q = real, class Table, class Row, class Watch = transient::no_watch>
void run(const transient::data& d, std::type_identity_t<Q> step, int every, Table&& table, Row&& row, Watch&& watch = {}) {
  using namespace transient;
  const basic_circuit<Q> x = circuit_of<Q>(d);
  basic_state<Q> s;
  std::int64_t steps = 0;

  table(1);
  const reciprocals unrounded{1 / x.quantities.l, 1 / x.quantities.c};
  std::int64_t pass = 0;
  time_loop<Q>(d.start, d.t1, step, [&](Q t) {
    const Q e0 = x.quantities.em * std::sin(d.omega * t + d.psi);
    const Q e_half = x.quantities.em * std::sin(d.omega * (t + step / 2) + d.psi);
    midpoint_step(s, x, step, x.coefficients.g_src * e0, x.coefficients.g_src * e_half, unrounded);
    ++steps;
    if (++pass % every == 0) row(1, t, s, steps);
    watch(t, s);
  });

  // The source is removed; the state carries on, the time restarts at t1.
  // This interval divides by l and c through single-precision reciprocals.
  table(2);
  const reciprocals rounded{Q(1 / x.quantities.l), Q(1 / x.quantities.c)};
  pass = 0;
  time_loop<Q>(d.t1, d.t2, step, [&](Q t) {
    midpoint_step(s, x, step, 0, 0, rounded);
    ++steps;
    if (++pass % every == 0) row(2, t, s, steps);
    watch(t, s);
  });
}

// The report at `step`: a labelled table for each interval, a row after
// every pass.
inline void write_report(const transient::data& d, real step) {
  run(
      d, step, rows_every,
      [](int table) {
        recout::write_free_form({table == 1 ? transient::texts::source_on_label : transient::texts::source_off_label});
        recout::write_free_form({});
        recout::write_free_form({transient::texts::tabbed_heading});
      },
      [](int, real t, const transient::state& s, std::int64_t) { recout::write_free_form({t, s.i2, s.u2}); });
}

}  // namespace transient2
