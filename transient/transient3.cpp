// transient3: the switching transient under an 80 Hz source, stepped with the
// re-slope rule at h = 0.0001 s from 0 to 0.02 s; a heading and a free-form
// row of t, i, u for every tenth step.
#include <cmath>

#include "scheme.hpp"
#include "texts.hpp"

int main(int argc, char** argv) {
  using namespace transient;
  recout::start(argc, argv);

  const real omega = 502.6548F;  // 2 pi 80 Hz, as the data give it
  const real psi = 2.513274F;    // 0.8 pi
  const circuit x{elements{}, circuit_coefficients(elements{})};
  state s;
  const real start = 0.0F;
  const real t1 = 0.01F;  // switch-off time
  const real t2 = 0.02F;  // end time
  const real h = 0.0001F;

  recout::write_free_form({texts::time_current_voltage});

  row_cadence rows(10.0F);
  time_loop(start, t2, h, [&](real t) {
    const real sw = switch_value(t, t1);
    if (rows.row_due()) recout::write_free_form({t, s.i, s.u});
    const extended s0 = sw * x.k.g_src * x.e.em * std::sin(omega * t + psi);
    reslope_step(s, x, h, s0);
    rows.pass_done();
  });

  recout::close_report();
  return 0;
}
