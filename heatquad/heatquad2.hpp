// heatquad2: a pulse that rises and falls along a parabola until 0.0006 s and
// then follows a cubic tail; the heat in 1.88 ohm from 0 to 0.005 s by five
// quadrature rules.
//
// The pieces are written once for any arithmetic: the extended type in the
// program, exact rationals in the study of its error.
#pragma once

#include "quadrature.hpp"

namespace heatquad2 {

using heatquad::extended;
using heatquad::real;

// The built-in data; a study of the program may give it others.
struct data {
  real resistance = 1.88F;
  real t_start = 0.0F;
  real t_end = 0.005F;
  real n_steps = 100.0F;  // the report's grid
  real t_break = 0.0006F;  // stored just above 0.0006
  real early_slope = 771.65F;
  real early_curvature = 1000000.0F;
  real late_constant = 0.15F;
  real late_slope = 51.7F;
  real late_curvature = 8056.8F;
  real late_cubic = 641567.0F;
};

template <class X>
X current_early(const data& d, X x) {
  return d.early_slope * x - d.early_curvature * (x * x);
}

template <class X>
X current_late(const data& d, X x) {
  return d.late_constant - d.late_slope * x - d.late_cubic * (x * x * x) + d.late_curvature * (x * x);
}

// Grid point 12 (nominally 0.0006) lies below the stored breakpoint and takes
// the early piece.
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

}  // namespace heatquad2
