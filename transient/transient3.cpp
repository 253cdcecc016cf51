// transient3: the report of transient3.hpp's calculation at its step.
#include "transient3.hpp"
#include "support/program_options.hpp"

int main(int argc, char** argv) {
  if (const auto status = support::answer_program_option(argc, argv, "transient3")) return *status;
  recout::start(argc, argv);
  const transient::data d = transient3::built_in();
  transient3::write_report(d, d.h);
  recout::close_report();
  return 0;
}
