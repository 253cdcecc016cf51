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

inline constexpr float resistance = 1.88F;
inline constexpr float t_start = 0.0F;
inline constexpr float t_end = 0.005F;
inline constexpr float t_break = 0.0006F;  // stored just above 0.0006
inline constexpr float subintervals = 100.0F;  // the report's grid

template <class X>
X current_early(X x) {
  return 771.65F * x - 1000000.0F * (x * x);
}

template <class X>
X current_late(X x) {
  return 0.15F - 51.7F * x - 641567.0F * (x * x * x) + 8056.8F * (x * x);
}

// Grid point 12 (nominally 0.0006) lies below the stored breakpoint and takes
// the early piece.
inline bool late_piece_at(extended t) { return !(t < t_break); }

inline const heatquad::current_pulse pulse{late_piece_at, current_early<extended>, current_late<extended>};

// The five integrals on a grid of the program's interval.
inline heatquad::integrals integrate(const heatquad::grid& g) { return heatquad::integrate(g, pulse); }

}  // namespace heatquad2
