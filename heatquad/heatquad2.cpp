// heatquad2: a pulse that rises and falls along a parabola until 0.0006 s and
// then follows a cubic tail; the heat in 1.88 ohm from 0 to 0.005 s by five
// quadrature rules.
#include "quadrature.hpp"

namespace {

using heatquad::extended;

constexpr float t_break = 0.0006F;  // stored just above 0.0006

extended current_early(extended x) { return 771.65F * x - 1000000.0F * (x * x); }

extended current_late(extended x) {
  return 0.15F - 51.7F * x - 641567.0F * (x * x * x) + 8056.8F * (x * x);
}

// Grid point 12 (nominally 0.0006) lies below the stored breakpoint and takes
// the early piece.
bool late_piece_at(extended t) { return !(t < t_break); }

}  // namespace

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const heatquad::grid g = heatquad::make_grid(1.88F, 0.0F, 0.005F, 100.0F);
  const heatquad::integrals in = heatquad::integrate(g, {late_piece_at, current_early, current_late});
  heatquad::write_report(heatquad::heats_of(g, in), in);
  recout::close_report();
  return 0;
}
