// transient2: the report of transient2.hpp's calculation at its step.
#include "transient2.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "transient2")) return *status;
  recout::start(argc, argv);
  const transient::data d = transient2::built_in();
  transient2::write_report(d, d.h);
  recout::close_report();
  return 0;
}
