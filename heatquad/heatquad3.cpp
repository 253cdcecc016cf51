// heatquad3: the report of heatquad3.hpp's calculation on its grid.
#include "heatquad3.hpp"

int main(int argc, char** argv) {
  using namespace heatquad3;
  recout::start(argc, argv);
  const heatquad::grid g = heatquad::make_grid(resistance, t_start, t_end, subintervals);
  const heatquad::integrals in = integrate(g);
  heatquad::write_report(heatquad::heats_of(g, in), in);
  recout::close_report();
  return 0;
}
