// heatquad3: a current on 0.01 to 0.014 s that follows a quadratic piece
// until 0.0105 s and a cubic piece after it; the heat in 1.88 ohm by five
// quadrature rules.
//
// The pieces are written once for any arithmetic: the extended type in the
// program, exact rationals in the study of its error.
#pragma once

#include "quadrature.hpp"

namespace heatquad3 {

using heatquad::extended;
using heatquad::real;

// The built-in data; a study of the program may give it others. The step
// is formed from the stored ends: 4.0000006e-05, not 0.00004.
struct data {
  real resistance = 1.88F;
  real t_start = 0.01F;
  real t_end = 0.014F;
  real n_steps = 100.0F;  // the report's grid
  real t_break = 0.0105F;  // halfway between grid points 12 and 13
  real early_constant = 72.634F;
  real early_slope = 14083.0F;
  real early_curvature = 682279.0F;
  real late_cubic = 672903.0F;
  real late_curvature = 28255.0F;
  real late_slope = 397.47F;
  real late_constant = -1.8751F;
};

// A difference of large, nearly equal terms near 0.01.
template <class X>
X current_early(const data& d, X x) {
  return d.early_constant - d.early_slope * x + d.early_curvature * (x * x);
}

template <class X>
X current_late(const data& d, X x) {
  return d.late_cubic * (x * x * x) - d.late_curvature * (x * x) + d.late_slope * x + d.late_constant;
}

inline auto pulse_of(const data& d) {
  return heatquad::make_pulse([d](extended t) { return !(t < d.t_break); },
                              [d](extended x) { return current_early(d, x); },
                              [d](extended x) { return current_late(d, x); });
}

// The five integrals on a grid of the program's interval.
template <class Q, class Tally = heatquad::no_tally>
heatquad::basic_integrals<Q> integrate(const data& d, const heatquad::basic_grid<Q>& g, Tally tally = {}) {
  return heatquad::integrate(g, pulse_of(d), tally);
}

}  // namespace heatquad3
