// transient3: the report of transient3.hpp's calculation, in free form.
#include "transient/texts.hpp"
#include "transient3.hpp"

int main(int argc, char** argv) {
  using namespace transient3;
  recout::start(argc, argv);
  recout::write_free_form({transient::texts::time_current_voltage});
  run(h, rows_every, [&](real t, const transient::state& s, std::int64_t) { recout::write_free_form({t, s.i, s.u}); });
  recout::close_report();
  return 0;
}
