// transient1: the report of transient1.hpp's calculation at its step.
#include "transient1.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "transient1")) return *status;
  recout::start(argc, argv);
  const transient::data d = transient1::built_in();
  transient1::write_report(d, d.h);
  recout::close_report();
  return 0;
}
