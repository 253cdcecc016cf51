// transient4: the switching transient under a 30 Hz source, stepped with the
// re-slope rule at h = 0.00005 s from 0 to 0.02 s; a three-part heading and
// the capacitor voltage alone for every fifteenth step.
#include <cmath>
#include <cstdint>

#include "scheme.hpp"
#include "texts.hpp"

int main(int argc, char** argv) {
  using namespace transient;
  recout::start(argc, argv);

  const elements e;
  const real start = 0.0F;
  const real t1 = 0.01F;  // switch-off time
  const real t2 = 0.02F;  // end time
  // Phase and frequency with pi taken as 3.14, as stored: one unit in the
  // last place above the decimals 1.884 and 188.4.
  const real psi = 1.8840001F;   // 108 degrees
  const real omega = 188.40001F;  // 2 pi 30 Hz
  const real h = 0.00005F;        // 0.02 s in 400 steps
  // g_src goes unused: the gain below forms the same quotient at every pass.
  const circuit x{e, circuit_coefficients(e)};
  state s;

  recout::write_free_form({texts::voltage_heading_t, texts::voltage_heading_i, texts::voltage_heading_u});

  std::int32_t count = 0;
  time_loop(start, t2, h, [&](real t) {
    if (count == 15) {
      recout::write_free_form({s.u});
      count = 0;
    }
    const real g_on = t < t1 ? real(e.r2 / (e.r1 + e.r2)) : real(0.0F);
    const extended s0 = g_on * (e.em * std::sin(omega * t + psi));
    reslope_step(s, x, h, s0);
    count = count + 1;
  });

  recout::close_report();
  return 0;
}
