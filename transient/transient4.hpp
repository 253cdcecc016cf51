// transient4: the switching transient under a 30 Hz source, stepped with the
// re-slope rule at h = 0.00005 s from 0 to 0.02 s; the capacitor voltage
// alone for every fifteenth step.
#pragma once

#include <cmath>
#include <cstdint>

#include "scheme.hpp"
#include "transient/texts.hpp"

namespace transient4 {

using transient::extended;
using transient::real;

// The built-in data. Phase and frequency with pi taken as 3.14, as
// stored: one unit in the last place above the decimals 1.884 and 188.4.
inline transient::data built_in() {
  return {.omega = 188.40001F,  // 2 pi 30 Hz
          .psi = 1.8840001F,    // 108 degrees
          .h = 0.00005F};       // 0.02 s in 400 steps
}

inline constexpr std::int32_t rows_every = 15;

// Steps the transient at `step`; a pass that finds `every` passes done since
// the last row calls row(t, state, steps taken) before its step, and every
// pass calls watch(t, state) after it.
template <class Q = real, class Row, class Watch = transient::no_watch>
void run(const transient::data& d, std::type_identity_t<Q> step, std::int32_t every, Row&& row, Watch&& watch = {}) {
  using namespace transient;
  // g_src goes unused: the gain below forms the same quotient at every pass.
  const basic_circuit<Q> x = circuit_of<Q>(d);
  basic_state<Q> s;
  std::int64_t steps = 0;
  std::int32_t count = 0;
  time_loop<Q>(d.start, d.t2, step, [&](Q t) {
    if (count == every) {
      row(t, s, steps);
      count = 0;
    }
    const Q g_on = t < d.t1 ? Q(d.r2 / (d.r1 + d.r2)) : Q(0.0F);
    const extended s0 = g_on * (d.em * std::sin(d.omega * t + d.psi));
    reslope_step(s, x, step, s0);
    ++steps;
    count = count + 1;
    watch(t, s);
  });
}

// The report at `step`: the heading, then the voltage alone every
// rows_every passes.
inline void write_report(const transient::data& d, real step) {
  recout::write_free_form({transient::texts::voltage_heading_t, transient::texts::voltage_heading_i,
                           transient::texts::voltage_heading_u});
  run(d, step, rows_every, [](real, const transient::state& s, std::int64_t) { recout::write_free_form({s.u}); });
}

}  // namespace transient4
