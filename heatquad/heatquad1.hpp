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

inline constexpr float resistance = 1.88F;
inline constexpr float t_start = 0.0F;
inline constexpr float t_end = 0.005F;
inline constexpr float t_break = 0.0005F;     // stored just above 0.0005
inline constexpr float subintervals = 100.0F;  // the report's grid
inline constexpr float cube_exponent = 3.0F;  // handed to the power function

template <class X>
X current_early(X x) {
  return 824882.0F * (x * x) - 484.2F * x;
}

template <class X>
X current_late(X x) {
  using std::pow;
  return ((114.549F * x - 12410.999F * (x * x)) - 658148.0F * pow(x, cube_exponent)) + (-0.109F);
}

// The same polynomial as the central loop writes it, in nested form.
template <class X>
X current_late_central(X x) {
  using std::pow;
  return (((114.549F - 12410.999F * x) * x) - 658148.0F * pow(x, cube_exponent)) + (-0.109F);
}

// Grid point 10 (nominally 0.0005) lies below the stored breakpoint and takes
// the early piece.
inline bool late_piece_at(extended t) { return t >= t_break; }

inline const heatquad::current_pulse pulse{late_piece_at, current_early<extended>, current_late<extended>,
                                           current_late_central<extended>};

// The five integrals on a grid of the program's interval.
inline heatquad::integrals integrate(const heatquad::grid& g) { return heatquad::integrate(g, pulse); }

}  // namespace heatquad1
