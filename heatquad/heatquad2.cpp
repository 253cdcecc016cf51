// heatquad2: the report of heatquad2.hpp's calculation on its grid.
#include "heatquad2.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "heatquad2")) return *status;
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad2::data{});
  recout::close_report();
  return 0;
}
