// heatquad4: a current of two quadratic pieces that meet at 0.0004 s; the
// heat in 1.88 ohm from 0 to 0.005 s by five quadrature rules. The current at
// the end of the interval is built in, and the start, where the current is
// zero, is left out of the trapezoid and Simpson rules.
//
// The pieces are written once for any arithmetic: the extended type in the
// program, exact rationals in the study of its error.
#pragma once

#include "quadrature.hpp"

namespace heatquad4 {

using heatquad::extended;
using heatquad::real;

// The built-in data; a study of the program may give it others.
struct data {
  real resistance = 1.88F;
  real t_start = 0.0F;
  real t_end = 0.005F;
  real n_steps = 100.0F;  // the report's grid
  real t_break = 0.0004F;  // exactly 8 steps as stored
  real early_slope = 486.49F;
  real early_curvature = 815750.0F;
  real late_constant = 0.111115F;
  real late_slope = 109.0712F;
  real late_curvature = 13595.0F;
  // The late piece at t_end, evaluated beyond single precision and stored.
  real end_current = -0.09436599F;
};

template <class X>
X current_early(const data& d, X x) {
  return d.early_slope * x - d.early_curvature * (x * x);
}

template <class X>
X current_late(const data& d, X x) {
  return (d.late_constant - d.late_slope * x) + d.late_curvature * (x * x);
}

// Strict: grid point 8, equal to the stored breakpoint, takes the early piece.
inline auto pulse_of(const data& d) {
  return heatquad::make_pulse([d](extended t) { return t > d.t_break; },
                              [d](extended x) { return current_early(d, x); },
                              [d](extended x) { return current_late(d, x); });
}

// The five integrals on a grid of the program's interval, with the program's
// own end values.
template <class Q, class Tally = heatquad::no_tally>
heatquad::basic_integrals<Q> integrate(const data& d, const heatquad::basic_grid<Q>& g, Tally tally = {}) {
  const heatquad::basic_sums<Q> s = heatquad::sample(g, pulse_of(d), tally);
  const extended f_end = extended{d.end_current} * d.end_current;
  heatquad::basic_integrals<Q> in = heatquad::rectangle_rules(g, s);
  in.trapezoid = (f_end / 2 + s.inner) * g.step;
  in.simpson = (((4 * s.odd + 2 * s.even) + f_end) * g.step) / 3;
  return in;
}

}  // namespace heatquad4
