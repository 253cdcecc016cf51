// heatquad2: the report of heatquad2.hpp's calculation on its grid.
#include "heatquad2.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad2::data{});
  recout::close_report();
  return 0;
}
