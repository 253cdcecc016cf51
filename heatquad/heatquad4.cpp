// heatquad4: the report of heatquad4.hpp's calculation on its grid.
#include "heatquad4.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "heatquad4")) return *status;
  recout::start(argc, argv);
  heatquad::write_report_of(heatquad4::data{});
  recout::close_report();
  return 0;
}
