// heatquad1: the report of heatquad1.hpp's calculation on its grid.
#include "heatquad1.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad1::data{});
  recout::close_report();
  return 0;
}
