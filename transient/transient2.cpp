// transient2: the report of transient2.hpp's calculation, a labelled table
// for each interval.
#include "transient/texts.hpp"
#include "transient2.hpp"

int main(int argc, char** argv) {
  using namespace transient2;
  recout::start(argc, argv);
  run(
      h, rows_every,
      [](int table) {
        recout::write_free_form({table == 1 ? transient::texts::source_on_label : transient::texts::source_off_label});
        recout::write_free_form({});
        recout::write_free_form({transient::texts::tabbed_heading});
      },
      [](int, real t, const transient::state& s, std::int64_t) { recout::write_free_form({t, s.i2, s.u2}); });
  recout::close_report();
  return 0;
}
