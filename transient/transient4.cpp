// transient4: the report of transient4.hpp's calculation at its step.
#include "transient4.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "transient4")) return *status;
  recout::start(argc, argv);
  const transient::data d = transient4::built_in();
  transient4::write_report(d, d.h);
  recout::close_report();
  return 0;
}
