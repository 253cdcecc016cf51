// A report program of one's own: a body cooling by Newton's law,
// dT/dt = -k (T - T_room), stepped with Euler's rule in the arithmetic of
// the worked examples (single-precision quantities, each expression
// evaluated in the extended type and rounded once when it is assigned).
// It writes a title, a heading over the columns, then a row of the step,
// time, temperature and rate every ten steps.
#include "cooling.hpp"

#include <cstdint>

#include <recout/recout.hpp>

void write_cooling_report() {
  const recout::real k = 0.05F;     // 1/s
  const recout::real room = 20.0F;  // °C
  const recout::real h = 0.5F;      // s
  recout::real temperature = 90.0F;

  recout::write_free_form({recout::cp866("Остывание тела по закону Ньютона")});
  // Each layout begins with blanks(1): a record's first column is its
  // control column, which a device does not show. The heading's texts fill
  // fields as wide as the numbers' below them, so that they line up.
  constexpr recout::layout heading{recout::blanks(1), recout::text(5), recout::text(8), recout::text(11),
                                   recout::text(13)};
  constexpr recout::layout row{recout::blanks(1), recout::integer(5), recout::fixed(8, 1), recout::fixed(11, 4),
                               recout::fixed(13, 4)};
  recout::write_laid_out(heading, {recout::cp866("  шаг"), recout::cp866("    t, с"), recout::cp866("      T, °C"),
                                   recout::cp866("  dT/dt, °C/с")});
  const std::int32_t steps = recout::trip_count(0, 60, h);
  for (std::int32_t n = 0; n < steps; ++n) {
    const recout::real rate = -k * (temperature - room);
    if (n % 10 == 0) recout::write_laid_out(row, {n, n * h, temperature, rate});
    temperature = temperature + h * rate;
  }
  recout::close_report();
}
