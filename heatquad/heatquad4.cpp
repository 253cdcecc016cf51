// heatquad4: a current of two quadratic pieces that meet at 0.0004 s; the
// heat in 1.88 ohm from 0 to 0.005 s by five quadrature rules. The current at
// the end of the interval is built in, and the start, where the current is
// zero, is left out of the trapezoid and Simpson rules.
#include "quadrature.hpp"

namespace {

using heatquad::extended;
using heatquad::real;

constexpr float t_break = 0.0004F;  // exactly 8 steps as stored

// The late piece at t_end, evaluated beyond single precision and stored.
constexpr float end_current = -0.09436599F;

extended current_early(extended x) { return 486.49F * x - 815750.0F * (x * x); }

extended current_late(extended x) { return (0.111115F - 109.0712F * x) + 13595.0F * (x * x); }

// Strict: grid point 8, equal to the stored breakpoint, takes the early piece.
bool late_piece_at(extended t) { return t > t_break; }

}  // namespace

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const heatquad::grid g = heatquad::make_grid(1.88F, 0.0F, 0.005F, 100.0F);
  const heatquad::sums s = heatquad::sample(g, {late_piece_at, current_early, current_late});

  const extended f_end = extended{end_current} * end_current;
  heatquad::integrals in = heatquad::rectangle_rules(g, s);
  in.trapezoid = (f_end / 2 + s.inner) * g.step;
  in.simpson = (((4 * s.odd + 2 * s.even) + f_end) * g.step) / 3;

  heatquad::write_report(heatquad::heats_of(g, in), in);
  recout::close_report();
  return 0;
}
