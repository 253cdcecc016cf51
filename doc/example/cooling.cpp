// A report program of one's own: a body cooling by Newton's law,
// dT/dt = -k (T - T_room), stepped with Euler's rule in the arithmetic of
// the worked examples (single-precision quantities, each expression
// evaluated in the extended type and rounded once when it is assigned).
// It writes a heading, then a row of time, temperature and the rate every
// ten steps, in fixed columns.
#include "cooling.hpp"

#include <cstdint>

#include <recout/recout.hpp>

void write_cooling_report() {
  const recout::real k = 0.05F;     // 1/s
  const recout::real room = 20.0F;  // °C
  const recout::real h = 0.5F;      // s
  recout::real temperature = 90.0F;

  recout::write_free_form({recout::cp866("Остывание: t, с; T, °C; dT/dt, °C/с")});
  constexpr recout::layout row{recout::blanks(3), recout::fixed(7, 1), recout::blanks(3), recout::fixed(9, 4),
                               recout::blanks(3), recout::fixed(9, 4)};
  const std::int32_t steps = recout::trip_count(0, 60, h);
  for (std::int32_t n = 0; n < steps; ++n) {
    const recout::real rate = -k * (temperature - room);
    if (n % 10 == 0) recout::write_laid_out(row, {n * h, temperature, rate});
    temperature = temperature + h * rate;
  }
  recout::close_report();
}
