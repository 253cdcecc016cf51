// heatquad1: the report of heatquad1.hpp's calculation on its grid.
#include "heatquad1.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "heatquad1")) return *status;
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad1::data{});
  recout::close_report();
  return 0;
}
