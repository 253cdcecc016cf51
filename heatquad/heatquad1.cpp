// heatquad1: a current with a quadratic early piece and a cubic late piece
// that meet at 0.0005 s; the heat in 1.88 ohm from 0 to 0.005 s by five
// quadrature rules. The cube is taken with the real power function.
#include <cmath>

#include "quadrature.hpp"

namespace {

using heatquad::extended;

constexpr float t_break = 0.0005F;      // stored just above 0.0005
constexpr float cube_exponent = 3.0F;   // handed to the power function

extended current_early(extended x) { return 824882.0F * (x * x) - 484.2F * x; }

extended current_late(extended x) {
  return ((114.549F * x - 12410.999F * (x * x)) - 658148.0F * std::pow(x, cube_exponent)) + (-0.109F);
}

// The same polynomial as the central loop writes it, in nested form.
extended current_late_central(extended x) {
  return (((114.549F - 12410.999F * x) * x) - 658148.0F * std::pow(x, cube_exponent)) + (-0.109F);
}

// Grid point 10 (nominally 0.0005) lies below the stored breakpoint and takes
// the early piece.
bool late_piece_at(extended t) { return t >= t_break; }

}  // namespace

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const heatquad::grid g = heatquad::make_grid(1.88F, 0.0F, 0.005F, 100.0F);
  const heatquad::integrals in = heatquad::integrate(g, {late_piece_at, current_early, current_late, current_late_central});
  heatquad::write_report(heatquad::heats_of(g, in), in);
  recout::close_report();
  return 0;
}
