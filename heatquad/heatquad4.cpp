// heatquad4: the report of heatquad4.hpp's calculation on its grid.
#include "heatquad4.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad4::data{});
  recout::close_report();
  return 0;
}
