// transient1: the report of transient1.hpp's calculation at its step.
#include "transient1.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const transient::data d = transient1::built_in();
  transient1::write_report(d, d.h);
  recout::close_report();
  return 0;
}
