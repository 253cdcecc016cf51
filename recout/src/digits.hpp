// The decimal digits from which every printed real is rendered.
#pragma once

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

// 10^n for 0 <= n <= 19.
constexpr std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int k = 0; k < n; ++k) p *= 10;
  return p;
}

// Rounds a 16-digit string half up to its first `kept` digits (0 to 16):
// the result has `kept` digits, or is 10^kept when the rounding carried out
// of the first digit.
constexpr std::uint64_t round_half_up(std::uint64_t digits16, int kept) {
  if (kept >= 16) return digits16;
  const std::uint64_t unit = power_of_ten(16 - kept);
  return digits16 / unit + (digits16 % unit >= unit / 2 ? 1 : 0);
}

}  // namespace recout::detail
