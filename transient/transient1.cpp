// transient1: the report of transient1.hpp's calculation, in fixed columns.
#include "transient/texts.hpp"
#include "transient1.hpp"

int main(int argc, char** argv) {
  using namespace transient1;
  recout::start(argc, argv);
  // 10 blanks, the time, 6 blanks, the current, 6 blanks, the voltage.
  constexpr recout::layout columns{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6),
                                   recout::fixed(10, 6), recout::blanks(6), recout::fixed(10, 6)};
  recout::write_free_form({transient::texts::time_current_voltage});
  run(h, rows_every,
      [&](real t, const transient::state& s, std::int64_t) { recout::write_laid_out(columns, {t, s.i, s.u}); });
  recout::close_report();
  return 0;
}
