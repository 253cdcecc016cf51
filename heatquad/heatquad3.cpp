// heatquad3: the report of heatquad3.hpp's calculation on its grid.
#include "heatquad3.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "heatquad3")) return *status;
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad3::data{});
  recout::close_report();
  return 0;
}
