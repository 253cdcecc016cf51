// heatquad3: the report of heatquad3.hpp's calculation on its grid.
#include "heatquad3.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad3::data{});
  recout::close_report();
  return 0;
}
