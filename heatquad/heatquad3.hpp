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

inline constexpr float resistance = 1.88F;
// The step is formed from the stored ends: 4.0000006e-05, not 0.00004.
inline constexpr float t_start = 0.01F;
inline constexpr float t_end = 0.014F;
inline constexpr float t_break = 0.0105F;  // halfway between grid points 12 and 13
inline constexpr float subintervals = 100.0F;  // the report's grid

// A difference of large, nearly equal terms near 0.01.
template <class X>
X current_early(X x) {
  return 72.634F - 14083.0F * x + 682279.0F * (x * x);
}

template <class X>
X current_late(X x) {
  return 672903.0F * (x * x * x) - 28255.0F * (x * x) + 397.47F * x - 1.8751F;
}

inline bool late_piece_at(extended t) { return !(t < t_break); }

inline const heatquad::current_pulse pulse{late_piece_at, current_early<extended>, current_late<extended>};

// The five integrals on a grid of the program's interval.
inline heatquad::integrals integrate(const heatquad::grid& g) { return heatquad::integrate(g, pulse); }

}  // namespace heatquad3
