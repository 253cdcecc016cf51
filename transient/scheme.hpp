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
#pragma once

#include <recout/recout.hpp>

#include <cstdint>

namespace transient {

using recout::extended;
using recout::real;

// The circuit's elements, the same in every program.
struct elements {
  real r1 = 30.0F;     // series resistance on the source side
  real r2 = 25.0F;     // resistance across the source terminals
  real r3 = 50.0F;     // resistance in series with the capacitor
  real r4 = 1.88F;     // resistance of the coil branch
  real r5 = 15.0F;     // first resistor of the load branch
  real r6 = 50.0F;     // second resistor of the load branch
  real l = 0.00557F;   // coil inductance
  real c = 0.00002F;   // capacitance
  real em = 15.0F;     // source amplitude
};

struct coefficients {
  real a_ii;   // resistance of the coil mesh
  real b_cpl;  // share of the coil current that reaches the capacitor branch
  real d_uu;   // conductance through which the capacitor discharges
  real g_src;  // divider ratio applied to the source
};

coefficients circuit_coefficients(const elements& e);

// The circuit as the slopes need it.
struct circuit {
  elements e;
  coefficients k;
};

// l * di/dt for the source term s; di/dt; and q = c * du/dt.
extended coil_voltage(const circuit& x, extended s, extended i, extended u);
extended slope_i(const circuit& x, extended s, extended i, extended u);
extended slope_q(const circuit& x, extended i, extended u);

// The state and the stage values of one step.
struct state {
  real i;   // coil current
  real u;   // capacitor voltage
  real i1;  // first stage
  real u1;
  real i2;  // new state
  real u2;
};

// Predictor-corrector with the trapezoidal average of the slopes at t and
// t + h; s0 and s_next are the source terms there.
void trapezoid_step(state& s, const circuit& x, real h, extended s0, extended s_next);

// A half step to the midpoint, then the whole step with the midpoint slope;
// s0 and s_half are the source terms at t and t + h/2. The divisions by l
// and c are taken as multiplications by the given reciprocals.
struct reciprocals {
  extended of_l;
  extended of_c;
};
void midpoint_step(state& s, const circuit& x, real h, extended s0, extended s_half, const reciprocals& r);

// A full Euler step to a predicted state, then the whole step again from the
// old state with the predicted state's slope; s0 serves both stages.
void reslope_step(state& s, const circuit& x, real h, extended s0);

// The source's switch for the pass at time t: 1 before the switch-off time
// t1, 0 from it on.
inline real switch_value(real t, real t1) { return t < t1 ? 1.0F : 0.0F; }

// Which passes print a row: a counter held as a real starts at `every`, so
// the first pass prints; a pass that finds it at `every` prints and restarts
// it at 0, and every pass adds 1.
class row_cadence {
 public:
  explicit row_cadence(real every) : every_(every), count_(every) {}

  // True when this pass prints its row.
  bool row_due() {
    if (count_ != every_) return false;
    count_ = 0.0F;
    return true;
  }
  void pass_done() { count_ = count_ + 1; }

 private:
  real every_;
  real count_;
};

// Runs `pass(t)` trip_count(start, stop, h) times. The time starts at
// `start` and accumulates h in single precision after every pass; it is
// never recomputed from the pass number.
template <class Pass>
void time_loop(real start, real stop, real h, Pass&& pass) {
  real t = start;
  const std::int32_t passes = recout::trip_count(start, stop, h);
  for (std::int32_t n = 0; n < passes; ++n) {
    pass(t);
    t = t + h;
  }
}

// The loop of the programs that print a row before a pass's step: every
// `every`-th pass, from the first, calls row(t, s, steps taken), then
// step(t) advances the state one step.
template <class Row, class Step>
void rows_before_steps(real start, real stop, real h, real every, const state& s, Row&& row, Step&& step) {
  std::int64_t steps = 0;
  row_cadence rows(every);
  time_loop(start, stop, h, [&](real t) {
    if (rows.row_due()) row(t, s, steps);
    step(t);
    ++steps;
    rows.pass_done();
  });
}

}  // namespace transient
