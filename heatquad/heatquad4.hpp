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

inline constexpr float resistance = 1.88F;
inline constexpr float t_start = 0.0F;
inline constexpr float t_end = 0.005F;
inline constexpr float t_break = 0.0004F;  // exactly 8 steps as stored
inline constexpr float subintervals = 100.0F;  // the report's grid

// The late piece at t_end, evaluated beyond single precision and stored.
inline constexpr float end_current = -0.09436599F;

template <class X>
X current_early(X x) {
  return 486.49F * x - 815750.0F * (x * x);
}

template <class X>
X current_late(X x) {
  return (0.111115F - 109.0712F * x) + 13595.0F * (x * x);
}

// Strict: grid point 8, equal to the stored breakpoint, takes the early piece.
inline bool late_piece_at(extended t) { return t > t_break; }

inline const heatquad::current_pulse pulse{late_piece_at, current_early<extended>, current_late<extended>};

// The five integrals on a grid of the program's interval, with the program's
// own end values.
inline heatquad::integrals integrate(const heatquad::grid& g) {
  const heatquad::sums s = heatquad::sample(g, pulse);
  const extended f_end = extended{end_current} * end_current;
  heatquad::integrals in = heatquad::rectangle_rules(g, s);
  in.trapezoid = (f_end / 2 + s.inner) * g.step;
  in.simpson = (((4 * s.odd + 2 * s.even) + f_end) * g.step) / 3;
  return in;
}

}  // namespace heatquad4
