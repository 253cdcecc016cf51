// transient3: the switching transient under an 80 Hz source, stepped with the
// re-slope rule at h = 0.0001 s from 0 to 0.02 s; a row of t, i, u for every
// tenth step.
#pragma once

#include <cmath>
#include <cstdint>

#include "scheme.hpp"
#include "transient/texts.hpp"

namespace transient3 {

using transient::extended;
using transient::real;

// The built-in data.
inline transient::data built_in() {
  return {.omega = 502.6548F,  // 2 pi 80 Hz, as the data give it
          .psi = 2.513274F};   // 0.8 pi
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
    const extended s0 = sw * x.coefficients.g_src * x.quantities.em * std::sin(d.omega * t + d.psi);
    reslope_step(s, x, step, s0);
    watch(t, s);
  });
}

// The report at `step`: the heading, then a free-form row every rows_every
// passes.
inline void write_report(const transient::data& d, real step) {
  recout::write_free_form({transient::texts::time_current_voltage});
  run(d, step, rows_every,
      [](real t, const transient::state& s, std::int64_t) { recout::write_free_form({t, s.i, s.u}); });
}

}  // namespace transient3
