/*
 * Advances the circuit's coil current and capacitor voltage by one time step, under three rules.
 * The coefficients come first, the slopes are built from them, and each rule takes slopes at the
 * old state and again at a predicted one. Slopes are extended, while the stages are rounded to
 * real as they are stored.
 */
#include "scheme.hpp"

namespace transient {

// With r1 = 30 and r2 = 25, g_src is 25 / 55, about 0.45.
coefficients circuit_coefficients(const elements& e) {
  coefficients k;
  k.a_ii = e.r1 * e.r2 / (e.r1 + e.r2) + e.r4 + (e.r5 + e.r6) * e.r3 / (e.r5 + e.r6 + e.r3);
  k.b_cpl = (e.r5 + e.r6) / (e.r5 + e.r6 + e.r3);
  k.d_uu = 1 / (e.r5 + e.r6 + e.r3);
  k.g_src = e.r2 / (e.r1 + e.r2);
  return k;
}

extended coil_voltage(const circuit& x, extended s, extended i, extended u) {
  return s - x.k.a_ii * i - x.k.b_cpl * u;
}

extended slope_i(const circuit& x, extended s, extended i, extended u) { return coil_voltage(x, s, i, u) / x.e.l; }

extended slope_q(const circuit& x, extended i, extended u) { return x.k.b_cpl * i - x.k.d_uu * u; }

// The old i and u are replaced only at the end, because both second-stage lines still start from
// them.
void trapezoid_step(state& s, const circuit& x, real h, extended s0, extended s_next) {
  const extended f0 = slope_i(x, s0, s.i, s.u);
  const extended q0 = slope_q(x, s.i, s.u);
  s.i1 = s.i + h * f0;
  s.u1 = s.u + h * q0 / x.e.c;
  const extended f1 = slope_i(x, s_next, s.i1, s.u1);
  const extended q1 = slope_q(x, s.i1, s.u1);
  s.i2 = s.i + (h / 2) * (f0 + f1);
  s.u2 = s.u + (h / 2) * (q0 + q1) / x.e.c;
  s.i = s.i2;
  s.u = s.u2;
}

void midpoint_step(state& s, const circuit& x, real h, extended s0, extended s_half, const reciprocals& r) {
  s.i1 = s.i + (h / 2) * (coil_voltage(x, s0, s.i, s.u) * r.of_l);
  s.u1 = s.u + (h / 2) * slope_q(x, s.i, s.u) * r.of_c;
  s.i2 = s.i + h * (coil_voltage(x, s_half, s.i1, s.u1) * r.of_l);
  s.u2 = s.u + h * slope_q(x, s.i1, s.u1) * r.of_c;
  s.i = s.i2;
  s.u = s.u2;
}

// The second stage restarts from the old state, so the two slopes are not averaged.
void reslope_step(state& s, const circuit& x, real h, extended s0) {
  s.i1 = s.i + h * slope_i(x, s0, s.i, s.u);
  s.u1 = s.u + h * slope_q(x, s.i, s.u) / x.e.c;
  s.i2 = s.i + h * slope_i(x, s0, s.i1, s.u1);
  s.u2 = s.u + h * slope_q(x, s.i1, s.u1) / x.e.c;
  s.i = s.i2;
  s.u = s.u2;
}

}  // namespace transient
