// The stepping scheme shared by the transient programs: the circuit, its
// coefficients, the two state equations as slopes, the three step rules and
// the counted time loop.
//
// A sinusoidal source behind the divider r1, r2 drives the coil (l, r4) into
// the load r5 + r6 in parallel with r3 in series with c. The state is the
// coil current i and the capacitor voltage u:
//   l * di/dt = s - a_ii * i - b_cpl * u
//   c * du/dt = b_cpl * i - d_uu * u
// with the source term s = g_src * em * sin(omega * t + psi) while the source
// is on and 0 after it is switched off.
//
// The scheme computes in either of two arithmetics, chosen by the type Q of
// its quantities:
// - real, the program's: the coefficients, the stages, the state and the
//   time are single-precision reals, and the time accumulates the step;
// - extended, the rule's own: the extended type throughout, and the time of
//   pass k is start + k * h.
#pragma once

#include <recout/recout.hpp>

#include <cstdint>
#include <type_traits>

#include "support/program_arithmetic.hpp"

namespace transient {

using recout::extended;
using recout::real;

using support::program_arithmetic;

// A program's data: the circuit's elements, the same in every program, and
// the source and the times, which each program sets as it needs. A study
// of the programs may give them others.
struct data {
  real r1 = 30.0F;     // series resistance on the source side
  real r2 = 25.0F;     // resistance across the source terminals
  real r3 = 50.0F;     // resistance in series with the capacitor
  real r4 = 1.88F;     // resistance of the coil branch
  real r5 = 15.0F;     // first resistor of the load branch
  real r6 = 50.0F;     // second resistor of the load branch
  real l = 0.00557F;   // coil inductance
  real c = 0.00002F;   // capacitance
  real em = 15.0F;     // source amplitude
  real omega = 0.0F;   // the source's angular frequency
  real psi = 0.0F;     // and its initial phase
  real start = 0.0F;   // the time runs from start
  real t1 = 0.01F;     // the source is switched off
  real t2 = 0.02F;     // to the end time
  real h = 0.0001F;    // with the step
};

// The coefficients of the two state equations, formed from the elements.
template <class Q>
struct basic_coefficients {
  Q a_ii = 0;   // resistance of the coil mesh
  Q b_cpl = 0;  // share of the coil current that reaches the capacitor branch
  Q d_uu = 0;   // conductance through which the capacitor discharges
  Q g_src = 0;  // divider ratio applied to the source
};
using coefficients = basic_coefficients<real>;

template <class Q = real>
basic_coefficients<Q> circuit_coefficients(const data& d) {
  basic_coefficients<Q> k;
  k.a_ii = d.r1 * d.r2 / (d.r1 + d.r2) + d.r4 + (d.r5 + d.r6) * d.r3 / (d.r5 + d.r6 + d.r3);
  k.b_cpl = (d.r5 + d.r6) / (d.r5 + d.r6 + d.r3);
  k.d_uu = 1 / (d.r5 + d.r6 + d.r3);
  k.g_src = d.r2 / (d.r1 + d.r2);
  return k;
}

// The circuit as the slopes need it: the program's quantities (l, c and the
// source's em among them) and the coefficients formed from them.
template <class Q>
struct basic_circuit {
  data quantities;
  basic_coefficients<Q> coefficients;
};
using circuit = basic_circuit<real>;

template <class Q = real>
basic_circuit<Q> circuit_of(const data& d) {
  return {d, circuit_coefficients<Q>(d)};
}

// l * di/dt for the source term s; di/dt; and q = c * du/dt.
template <class Q>
extended coil_voltage(const basic_circuit<Q>& x, extended s, extended i, extended u) {
  return s - x.coefficients.a_ii * i - x.coefficients.b_cpl * u;
}
template <class Q>
extended slope_i(const basic_circuit<Q>& x, extended s, extended i, extended u) {
  return coil_voltage(x, s, i, u) / x.quantities.l;
}
template <class Q>
extended slope_q(const basic_circuit<Q>& x, extended i, extended u) {
  return x.coefficients.b_cpl * i - x.coefficients.d_uu * u;
}

// The state and the stage values of one step.
template <class Q>
struct basic_state {
  Q i = 0;   // coil current
  Q u = 0;   // capacitor voltage
  Q i1 = 0;  // first stage
  Q u1 = 0;
  Q i2 = 0;  // new state
  Q u2 = 0;
};
using state = basic_state<real>;

// Predictor-corrector with the trapezoidal average of the slopes at t and
// t + h; s0 and s_next are the source terms there.
template <class Q>
void trapezoid_step(basic_state<Q>& s, const basic_circuit<Q>& x, std::type_identity_t<Q> h, extended s0,
                    extended s_next) {
  const extended f0 = slope_i(x, s0, s.i, s.u);
  const extended q0 = slope_q(x, s.i, s.u);
  s.i1 = s.i + h * f0;
  s.u1 = s.u + h * q0 / x.quantities.c;
  const extended f1 = slope_i(x, s_next, s.i1, s.u1);
  const extended q1 = slope_q(x, s.i1, s.u1);
  s.i2 = s.i + (h / 2) * (f0 + f1);
  s.u2 = s.u + (h / 2) * (q0 + q1) / x.quantities.c;
  s.i = s.i2;
  s.u = s.u2;
}

// A half step to the midpoint, then the whole step with the midpoint slope;
// s0 and s_half are the source terms at t and t + h/2. The divisions by l
// and c are taken as multiplications by the given reciprocals.
struct reciprocals {
  extended of_l;
  extended of_c;
};
template <class Q>
void midpoint_step(basic_state<Q>& s, const basic_circuit<Q>& x, std::type_identity_t<Q> h, extended s0,
                   extended s_half, const reciprocals& r) {
  s.i1 = s.i + (h / 2) * (coil_voltage(x, s0, s.i, s.u) * r.of_l);
  s.u1 = s.u + (h / 2) * slope_q(x, s.i, s.u) * r.of_c;
  s.i2 = s.i + h * (coil_voltage(x, s_half, s.i1, s.u1) * r.of_l);
  s.u2 = s.u + h * slope_q(x, s.i1, s.u1) * r.of_c;
  s.i = s.i2;
  s.u = s.u2;
}

// A full Euler step to a predicted state, then the whole step again from the
// old state with the predicted state's slope; s0 serves both stages.
template <class Q>
void reslope_step(basic_state<Q>& s, const basic_circuit<Q>& x, std::type_identity_t<Q> h, extended s0) {
  s.i1 = s.i + h * slope_i(x, s0, s.i, s.u);
  s.u1 = s.u + h * slope_q(x, s.i, s.u) / x.quantities.c;
  s.i2 = s.i + h * slope_i(x, s0, s.i1, s.u1);
  s.u2 = s.u + h * slope_q(x, s.i1, s.u1) / x.quantities.c;
  s.i = s.i2;
  s.u = s.u2;
}

// The source's switch for the pass at time t: 1 before the switch-off time
// t1, 0 from it on.
template <class Q = real>
Q switch_value(std::type_identity_t<Q> t, real t1) {
  return t < t1 ? 1.0F : 0.0F;
}

// Which passes print a row: a counter held as a real starts at `every`, so
// the first pass prints; a pass that finds it at `every` prints and restarts
// it at 0, and every pass adds 1.
template <class Q = real>
class basic_row_cadence {
 public:
  explicit basic_row_cadence(Q every) : every_(every), count_(every) {}

  // True when this pass prints its row.
  bool row_due() {
    if (count_ != every_) return false;
    count_ = 0.0F;
    return true;
  }
  void pass_done() { count_ = count_ + 1; }

 private:
  Q every_;
  Q count_;
};
using row_cadence = basic_row_cadence<real>;

// Runs `pass(t)` trip_count(start, stop, h) times. In the program's
// arithmetic the time starts at `start` and accumulates h in single
// precision after every pass; it is never recomputed from the pass number.
// In the rule's own the time of pass k is start + k * h.
template <class Q = real, class Pass>
void time_loop(real start, real stop, std::type_identity_t<Q> h, Pass&& pass) {
  const std::int32_t passes = recout::trip_count(start, stop, h);
  Q t = start;
  for (std::int32_t n = 0; n < passes; ++n) {
    if constexpr (!program_arithmetic<Q>) t = start + static_cast<extended>(n) * h;
    pass(t);
    if constexpr (program_arithmetic<Q>) t = t + h;
  }
}

// What a study watches after every step; the programs watch nothing.
struct no_watch {
  template <class T, class S>
  void operator()(const T&, const S&) const {}
};

// The loop of the programs that print a row before a pass's step: every
// `every`-th pass, from the first, calls row(t, s, steps taken), then
// step(t) advances the state one step.
template <class Q, class Row, class Step>
void rows_before_steps(real start, real stop, std::type_identity_t<Q> h, std::type_identity_t<Q> every,
                       const basic_state<Q>& s, Row&& row, Step&& step) {
  std::int64_t steps = 0;
  basic_row_cadence<Q> rows(every);
  time_loop<Q>(start, stop, h, [&](Q t) {
    if (rows.row_due()) row(t, s, steps);
    step(t);
    ++steps;
    rows.pass_done();
  });
}

}  // namespace transient
