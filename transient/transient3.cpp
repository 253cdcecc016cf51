// transient3: the report of transient3.hpp's calculation at its step.
#include "transient3.hpp"

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const transient::data d = transient3::built_in();
  transient3::write_report(d, d.h);
  recout::close_report();
  return 0;
}
