// Provokes the arithmetic fault named by its argument in an assignment to a
// named quantity or in a loop count:
//   invalid, divide, overflow   0/0, x/0, 3e38 * 2
//   stale-flag                  an overflow of the extended type after a
//                               division by zero whose infinity was never
//                               stored
//   count                       a loop count with a zero increment
//   huge-count                  a loop count beyond the 32-bit range
// Any other argument computes a finite value and ends normally.
#include <recout/recout.hpp>

#include <limits>
#include <string_view>

int main(int argc, char** argv) {
  recout::start(argc, argv);
  const std::string_view kind = argc > 1 ? argv[1] : "";
  // volatile keeps the operands from being folded while compiling.
  volatile float zero = 0.0F;
  volatile float large = 3.0e38F;
  recout::real a = zero;
  recout::real b = large;
  recout::real result;
  if (kind == "invalid") result = a / a;
  if (kind == "divide") result = b / a;
  if (kind == "overflow") result = b * 2;
  if (kind == "stale-flag") {
    volatile recout::extended unused = 1 / recout::extended{a};
    (void)unused;
    // Infinite already in the extended type, so the flags decide.
    volatile recout::extended largest = std::numeric_limits<recout::extended>::max();
    result = largest * 2;
  }
  if (kind == "count") result = static_cast<float>(recout::trip_count(0, 1, a));
  if (kind == "huge-count") result = static_cast<float>(recout::trip_count(0, 1.0e10F, 1));
  return result.value() == 0.0F ? 0 : 2;
}
