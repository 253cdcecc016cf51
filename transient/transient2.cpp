// transient2: the report of transient2.hpp's calculation at its step.
#include "transient2.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const transient::data d = transient2::built_in();
  transient2::write_report(d, d.h);
  recout::close_report();
  return 0;
}
