// heatquad1: a current with a quadratic early piece and a cubic late piece
// that meet at 0.0005 s; the heat in 1.88 ohm from 0 to 0.005 s by five
// quadrature rules. The cube is taken with the real power function.
//
// The pieces are written once for any arithmetic: the extended type in the
// program, exact rationals in the study of its error.
#pragma once

#include <cmath>

#include "quadrature.hpp"

namespace heatquad1 {

using heatquad::extended;
using heatquad::real;

// The built-in data; a study of the program may give it others.
struct data {
  real resistance = 1.88F;
  real t_start = 0.0F;
  real t_end = 0.005F;
  real n_steps = 100.0F;  // the report's grid
  real t_break = 0.0005F;  // stored just above 0.0005
  real early_curvature = 824882.0F;
  real early_slope = 484.2F;
  real late_constant = -0.109F;
  real late_slope = 114.549F;
  real late_curvature = 12410.999F;
  real late_cubic = 658148.0F;
  real cube_exponent = 3.0F;  // handed to the power function
};

template <class X>
X current_early(const data& d, X x) {
  return d.early_curvature * (x * x) - d.early_slope * x;
}

template <class X>
X current_late(const data& d, X x) {
  using std::pow;
  return ((d.late_slope * x - d.late_curvature * (x * x)) - d.late_cubic * pow(x, d.cube_exponent)) + d.late_constant;
}

// The same polynomial as the central loop writes it, in nested form.
template <class X>
X current_late_central(const data& d, X x) {
  using std::pow;
  return (((d.late_slope - d.late_curvature * x) * x) - d.late_cubic * pow(x, d.cube_exponent)) + d.late_constant;
}

// Grid point 10 (nominally 0.0005) lies below the stored breakpoint and takes
// the early piece.
inline auto pulse_of(const data& d) {
  return heatquad::make_pulse([d](extended t) { return t >= d.t_break; },
                              [d](extended x) { return current_early(d, x); },
                              [d](extended x) { return current_late(d, x); },
                              [d](extended x) { return current_late_central(d, x); });
}

// The five integrals on a grid of the program's interval.
template <class Q, class Tally = heatquad::no_tally>
heatquad::basic_integrals<Q> integrate(const data& d, const heatquad::basic_grid<Q>& g, Tally tally = {}) {
  return heatquad::integrate(g, pulse_of(d), tally);
}

}  // namespace heatquad1
