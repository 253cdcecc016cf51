// Provokes the arithmetic fault named by its argument (invalid, divide or
// overflow) in an assignment to a named quantity; any other argument
// computes a finite value and ends normally.
#include <recout/recout.hpp>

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
  if (kind == "count") result = static_cast<float>(recout::trip_count(0, 1, a));
  return result.value() == 0.0F ? 0 : 2;
}
