// transient4: the report of transient4.hpp's calculation at its step.
#include "transient4.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const transient::data d = transient4::built_in();
  transient4::write_report(d, d.h);
  recout::close_report();
  return 0;
}
