// The decimal digits from which every printed real is rendered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace recout::detail {

// A value's magnitude as 0.d1d2...d16 x 10^exponent: its leading 16
// significant decimal digits, rounded half up at the sixteenth. `digits`
// holds d1..d16 as an integer in [10^15, 10^16); for zero it is 0 and the
// exponent is 0. Zero of either sign counts as positive.
struct decimal_digits {
  std::uint64_t digits;
  int exponent;
  bool negative;
};

decimal_digits leading_digits(float value);

// The magnitude's leading 17 significant digits, cut (not rounded), as an
// integer in [10^16, 10^17), with the exponent as above: the exact floor
// from which leading_digits rounds. Zero gives 0 and 0.
struct digit_floor {
  std::uint64_t digits;
  int exponent;
};

digit_floor seventeen_digits(float value);

// The arithmetic the digits take in this build: "128-bit integer",
// "128-bit multiply intrinsic" or "64-bit arithmetic".
const char* digits_arithmetic();

// 10^0 to 10^19.
inline constexpr auto powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// 10^n for 0 <= n <= 19.
constexpr std::uint64_t power_of_ten(int n) { return powers_of_ten[static_cast<std::size_t>(n)]; }

// `digits16` rounded half up at the digit that `unit`, a power of ten,
// marks: digits16 / unit, plus one when the rest is half a unit or more.
constexpr std::uint64_t rounded_at(std::uint64_t digits16, std::uint64_t unit) {
  return digits16 / unit + (digits16 % unit >= unit / 2 ? 1 : 0);
}

// Rounds a 16-digit string half up to its first `kept` digits (0 to 16):
// the result has `kept` digits, or is 10^kept when the rounding carried out
// of the first digit.
constexpr std::uint64_t round_half_up(std::uint64_t digits16, int kept) {
  // The counts the renderers use, 0 to 7, divide by constants, which the
  // compiler turns into multiplications.
  switch (kept) {
    case 0: return rounded_at(digits16, power_of_ten(16));
    case 1: return rounded_at(digits16, power_of_ten(15));
    case 2: return rounded_at(digits16, power_of_ten(14));
    case 3: return rounded_at(digits16, power_of_ten(13));
    case 4: return rounded_at(digits16, power_of_ten(12));
    case 5: return rounded_at(digits16, power_of_ten(11));
    case 6: return rounded_at(digits16, power_of_ten(10));
    case 7: return rounded_at(digits16, power_of_ten(9));
    default: return kept >= 16 ? digits16 : rounded_at(digits16, power_of_ten(16 - kept));
  }
}

}  // namespace recout::detail
