// heatquad3: a current on 0.01 to 0.014 s that follows a quadratic piece
// until 0.0105 s and a cubic piece after it; the heat in 1.88 ohm by five
// quadrature rules.
#include "quadrature.hpp"

namespace {

using heatquad::extended;

constexpr float t_break = 0.0105F;  // halfway between grid points 12 and 13

// A difference of large, nearly equal terms near 0.01.
extended current_early(extended x) { return 72.634F - 14083.0F * x + 682279.0F * (x * x); }

extended current_late(extended x) {
  return 672903.0F * (x * x * x) - 28255.0F * (x * x) + 397.47F * x - 1.8751F;
}

bool late_piece_at(extended t) { return !(t < t_break); }

}  // namespace

int main(int argc, char** argv) {
  recout::start(argc, argv);
  // The step is formed from the stored ends: 4.0000006e-05, not 0.00004.
  const heatquad::grid g = heatquad::make_grid(1.88F, 0.01F, 0.014F, 100.0F);
  const heatquad::integrals in = heatquad::integrate(g, {late_piece_at, current_early, current_late});
  heatquad::write_report(heatquad::heats_of(g, in), in);
  recout::close_report();
  return 0;
}
