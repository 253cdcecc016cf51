// transient1: the switching transient under a 50 Hz source, stepped with the
// trapezoidal predictor-corrector at h = 0.0001 s from 0 to 0.02 s; a heading
// and a row of t, i, u in fixed columns for every tenth step.
#include <cmath>

#include "scheme.hpp"
#include "texts.hpp"

int main(int argc, char** argv) {
  using namespace transient;
  recout::start(argc, argv);

  const real omega = 314.15927F;  // 100 pi: 2 pi 50 Hz
  const real psi = 3.7699113F;    // 1.2 pi
  const circuit x{elements{}, circuit_coefficients(elements{})};
  state s;
  const real start = 0.0F;
  const real t1 = 0.01F;  // switch-off time
  const real t2 = 0.02F;  // end time
  const real h = 0.0001F;

  // 10 blanks, the time, 6 blanks, the current, 6 blanks, the voltage.
  constexpr recout::layout row{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6),
                               recout::fixed(10, 6), recout::blanks(6), recout::fixed(10, 6)};

  recout::write_free_form({texts::time_current_voltage});

  row_cadence rows(10.0F);
  time_loop(start, t2, h, [&](real t) {
    const real sw = switch_value(t, t1);
    if (rows.row_due()) recout::write_laid_out(row, {t, s.i, s.u});
    // Both source terms take this pass's switch value, so the last pass with
    // the source on still takes s_next from the source.
    const extended s0 = sw * x.k.g_src * x.e.em * std::sin(omega * t + psi);
    const extended s_next = sw * x.k.g_src * x.e.em * std::sin(omega * (t + h) + psi);
    trapezoid_step(s, x, h, s0, s_next);
    rows.pass_done();
  });

  recout::close_report();
  return 0;
}
