// transient4: the report of transient4.hpp's calculation, one voltage a row.
#include "transient/texts.hpp"
#include "transient4.hpp"

int main(int argc, char** argv) {
  using namespace transient4;
  recout::start(argc, argv);
  recout::write_free_form({transient::texts::voltage_heading_t, transient::texts::voltage_heading_i,
                           transient::texts::voltage_heading_u});
  run(h, rows_every, [](real, const transient::state& s, std::int64_t) { recout::write_free_form({s.u}); });
  recout::close_report();
  return 0;
}
