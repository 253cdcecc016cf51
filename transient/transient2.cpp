// transient2: the switching transient under an 8 Hz source as two tables,
// 0 < t < t1 with the source on and t1 < t < t2 without it, stepped with the
// midpoint rule at h = 0.0001 s; a row after every step.
#include <cmath>

#include "scheme.hpp"
#include "texts.hpp"

int main(int argc, char** argv) {
  using namespace transient;
  recout::start(argc, argv);

  const real psi = 1.2566371F;    // 0.4 pi
  const real omega = 50.265484F;  // 16 pi: 2 pi 8 Hz
  const real h = 0.0001F;
  const circuit x{elements{}, circuit_coefficients(elements{})};
  state s;

  // Each row shows the time at the start of the pass beside the state at
  // its end.
  recout::write_free_form({texts::source_on_label});
  recout::write_free_form({});
  recout::write_free_form({texts::tabbed_heading});
  const reciprocals unrounded{1 / x.e.l, 1 / x.e.c};
  time_loop(0.0F, 0.01F, h, [&](real t) {
    const real e0 = x.e.em * std::sin(omega * t + psi);
    const real e_half = x.e.em * std::sin(omega * (t + h / 2) + psi);
    midpoint_step(s, x, h, x.k.g_src * e0, x.k.g_src * e_half, unrounded);
    recout::write_free_form({t, s.i2, s.u2});
  });

  // The source is removed; the state carries on, the time restarts at t1.
  // This interval divides by l and c through single-precision reciprocals.
  recout::write_free_form({texts::source_off_label});
  recout::write_free_form({});
  recout::write_free_form({texts::tabbed_heading});
  const reciprocals rounded{real(1 / x.e.l), real(1 / x.e.c)};
  time_loop(0.01F, 0.02F, h, [&](real t) {
    midpoint_step(s, x, h, 0, 0, rounded);
    recout::write_free_form({t, s.i2, s.u2});
  });

  recout::close_report();
  return 0;
}
