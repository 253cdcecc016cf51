#include "digits.hpp"

#include <array>
#include <bit>

namespace recout::detail {
namespace {

__extension__ typedef unsigned __int128 u128;

// A 192-bit unsigned integer, enough for m * 5^k with m < 2^24, k <= 61:
// 24 + 61 * log2(5) < 166 bits.
struct u192 {
  std::uint64_t limb[3];
};

// The largest k = 17 - estimate below: the smallest magnitude, 2^-149, has
// the decimal exponent estimate -44, so k <= 17 - (-44) = 61.
constexpr int max_power_of_five = 61;

constexpr std::array<u192, max_power_of_five + 1> make_powers_of_five() {
  std::array<u192, max_power_of_five + 1> table{};
  u192 p{{1, 0, 0}};
  for (int k = 0; k <= max_power_of_five; ++k) {
    table[static_cast<std::size_t>(k)] = p;
    u128 carry = 0;
    for (auto& limb : p.limb) {
      const u128 product = static_cast<u128>(limb) * 5 + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = product >> 64;
    }
  }
  return table;
}

constexpr auto powers_of_five = make_powers_of_five();

u192 multiply(const u192& a, std::uint32_t m) {
  u192 r{};
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 product = static_cast<u128>(a.limb[i]) * m + carry;
    r.limb[i] = static_cast<std::uint64_t>(product);
    carry = product >> 64;
  }
  return r;
}

// The low 64 bits of a >> shift, for a result known to fit in 64 bits.
std::uint64_t shift_right(const u192& a, int shift) {
  const int limb = shift / 64;
  const int bit = shift % 64;
  std::uint64_t low = a.limb[limb];
  if (bit == 0) return low;
  const std::uint64_t high = limb + 1 < 3 ? a.limb[limb + 1] : 0;
  return (low >> bit) | (high << (64 - bit));
}

u128 power_of_ten_wide(int n) {
  u128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// floor(log10(2^e)) for -1650 <= e <= 1650: 78913 is floor(log10(2) * 2^18),
// exact enough over that range. Single precision uses -149 <= e <= 127.
int floor_log10_pow2(int e) { return (e * 78913) >> 18; }

}  // namespace

decimal_digits leading_digits(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // value = m * 2^e exactly.
  const std::uint32_t m = biased == 0 ? fraction : (fraction | 0x800000);
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  if (m == 0) return {0, 0, false};

  // floor(log2 |value|), and an estimate of the decimal exponent that is
  // either right or one too small.
  const int log2 = std::bit_width(m) - 1 + e;
  const int estimate = floor_log10_pow2(log2) + 1;

  // x = floor(|value| * 10^k): the leading 17 digits, or 18 when the
  // estimate was one too small.
  const int k = 17 - estimate;
  std::uint64_t x = 0;
  if (k >= 0) {
    // |value| * 10^k = m * 5^k * 2^(e + k)
    const u192 scaled = multiply(powers_of_five[static_cast<std::size_t>(k)], m);
    const int shift = e + k;
    x = shift >= 0 ? scaled.limb[0] << shift : shift_right(scaled, -shift);
  } else {
    // Only magnitudes of 10^17 and more, which are integers (e >= 0).
    const u128 whole = static_cast<u128>(m) << e;
    x = static_cast<std::uint64_t>(whole / power_of_ten_wide(-k));
  }
  int exponent = estimate;
  if (x >= power_of_ten(17)) {
    x /= 10;
    ++exponent;
  }

  // Half up at the sixteenth digit, using the seventeenth.
  std::uint64_t digits = x / 10 + (x % 10 >= 5 ? 1 : 0);
  if (digits == power_of_ten(16)) {
    digits = power_of_ten(15);
    ++exponent;
  }
  return {digits, exponent, negative};
}

}  // namespace recout::detail
