// The digits' tables and wide products: the powers of ten the usual path
// multiplies by, checked while compiling, and the exact products of the
// magnitudes it does not reach.
#include "digits.hpp"

#include <array>
#include <bit>

#if defined(RECOUT_DIGITS_UMUL128)
#include <intrin.h>
#endif

namespace recout::detail {
namespace {

// A 192-bit unsigned integer, enough for m * 5^k with m < 2^24, k <= 61:
// 24 + 61 * log2(5) < 166 bits.
struct u192 {
  std::uint64_t limb[3];
};

// The largest k = 17 - estimate below: the smallest magnitude, 2^-149, has
// the decimal exponent estimate -44, so k <= 17 - (-44) = 61.
constexpr int max_power_of_five = 61;

// The low 64 bits of a * m + carry; carry becomes the high bits. For m and
// carry below 2^32 nothing overflows: each half-product is below 2^64 - 2^32.
constexpr std::uint64_t multiply_add(std::uint64_t a, std::uint32_t m, std::uint32_t& carry) {
  const std::uint64_t low = (a & 0xFFFFFFFFU) * m + carry;
  const std::uint64_t high = (a >> 32) * m + (low >> 32);
  carry = static_cast<std::uint32_t>(high >> 32);
  return (high << 32) | (low & 0xFFFFFFFFU);
}

constexpr u192 multiply(const u192& a, std::uint32_t m) {
  u192 r{};
  std::uint32_t carry = 0;
  for (int i = 0; i < 3; ++i) r.limb[i] = multiply_add(a.limb[i], m, carry);
  return r;
}

constexpr std::array<u192, max_power_of_five + 1> make_powers_of_five() {
  std::array<u192, max_power_of_five + 1> table{};
  u192 p{{1, 0, 0}};
  for (int k = 0; k <= max_power_of_five; ++k) {
    table[static_cast<std::size_t>(k)] = p;
    p = multiply(p, 5);
  }
  return table;
}

constexpr auto powers_of_five = make_powers_of_five();

// a * m for m below 2^32, by the widest multiply the compiler has.
u192 scaled(const u192& a, std::uint32_t m) {
#if defined(RECOUT_DIGITS_INT128)
  u192 r{};
  u128 carry = 0;
  for (int i = 0; i < 3; ++i) {
    carry += static_cast<u128>(a.limb[i]) * m;
    r.limb[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return r;
#elif defined(RECOUT_DIGITS_UMUL128)
  u192 r{};
  std::uint64_t carry = 0;
  for (int i = 0; i < 3; ++i) {
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(a.limb[i], m, &high);
    r.limb[i] = low + carry;
    carry = high + (r.limb[i] < low ? 1 : 0);
  }
  return r;
#else
  return multiply(a, m);
#endif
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

// floor(m * 2^e * 10^k) for k >= 0, exactly: m * 5^k * 2^(e + k).
std::uint64_t scaled_down(std::uint32_t m, int e, int k) {
  const int shift = e + k;
  const u192 product = scaled(powers_of_five[static_cast<std::size_t>(k)], m);
  return shift >= 0 ? product.limb[0] << shift : shift_right(product, -shift);
}

// The table of powers of ten, the same for every path: exact for k >= 0
// (5^k below 2^128, shifted), and rounded up for k < 0.
//
// Rounded up, p overshoots 2^(127 + length) / 5^j (j = -k) by less than
// one, so the product |value| * 10^k comes out too large by less than
// |value| * 2^exponent, and |value| < 10^(18 + j) (the estimate of the
// decimal exponent is right or one too small). For k < 0 the magnitude is
// at least 2^57, so e >= 34 > j: N = m * 2^(e - j), which is |value| / 2^j,
// is an integer, and |value| * 10^k = N / 5^j is an integer or at least
// 5^-j below the next one. The overshoot stays below that gap, so the floor
// is the exact one, where 10^18 * 25^j < 2^(127 + length): checked below
// for every j while compiling.

// The number of bits of a.
constexpr int bit_length(const u192& a) {
  for (int limb = 2; limb >= 0; --limb) {
    if (a.limb[limb] != 0) return 64 * limb + static_cast<int>(std::bit_width(a.limb[limb]));
  }
  return 0;
}

// a * 2^n for a * 2^n below 2^192 and 0 <= n < 128.
constexpr u192 shifted_left(const u192& a, int n) {
  u192 r{};
  const int limbs = n / 64;
  const int bits = n % 64;
  for (int i = 2; i >= limbs; --i) {
    const std::uint64_t from = a.limb[i - limbs];
    const std::uint64_t below = i - limbs - 1 >= 0 && bits != 0 ? a.limb[i - limbs - 1] >> (64 - bits) : 0;
    r.limb[i] = (bits != 0 ? from << bits : from) | below;
  }
  return r;
}

// ceil(2^(127 + length) / d) for d < 2^52 of `length` bits: the long
// division of a one and 127 + length zeros, bit by bit, while compiling.
// The remainder stays below 2d, the quotient below 2^128.
constexpr u192 rounded_up_reciprocal(std::uint64_t d, int length) {
  const int bits = 127 + length;  // the dividend is 2^bits
  u192 quotient{};
  std::uint64_t remainder = 0;
  for (int bit = bits; bit >= 0; --bit) {
    remainder = remainder * 2 + (bit == bits ? 1 : 0);
    quotient = shifted_left(quotient, 1);
    if (remainder >= d) {
      remainder -= d;
      quotient.limb[0] |= 1;
    }
  }
  if (remainder != 0) {
    // Plus one, with its carry.
    for (std::uint64_t& limb : quotient.limb) {
      if (++limb != 0) break;
    }
  }
  return quotient;
}

// The margin of every rounded-up power: 10^18 * 25^j < 2^(127 + length),
// with length the bits of 5^j, as the comment above requires.
constexpr bool reciprocal_margins_hold() {
  for (int j = 1; j <= -min_tabled_power; ++j) {
    const int length = bit_length(powers_of_five[static_cast<std::size_t>(j)]);
    // 10^18 * 5^(2j), the ten to the eighteenth in two factors below 2^32.
    const u192 bound = multiply(multiply(powers_of_five[static_cast<std::size_t>(2 * j)], 1000000000U), 1000000000U);
    if (bit_length(bound) > 127 + length) return false;
  }
  return true;
}
static_assert(reciprocal_margins_hold(), "a rounded-up power of ten could move a floor");

constexpr auto make_tabled_powers() {
  std::array<tabled_power, max_tabled_power - min_tabled_power + 1> table{};
  for (int k = min_tabled_power; k <= max_tabled_power; ++k) {
    const u192& five = powers_of_five[static_cast<std::size_t>(k < 0 ? -k : k)];
    const int length = bit_length(five);
    tabled_power& t = table[static_cast<std::size_t>(k - min_tabled_power)];
    const u192 p = k >= 0 ? shifted_left(five, 128 - length) : rounded_up_reciprocal(five.limb[0], length);
    t.high = p.limb[1];
    t.low = p.limb[0];
    t.exponent = k >= 0 ? k - 128 + length : k - 127 - length;
  }
  return table;
}

}  // namespace

constexpr std::array<tabled_power, max_tabled_power - min_tabled_power + 1> tabled_powers = make_tabled_powers();

namespace {

// The shifts that the product takes, 94 to 97, within what the code shifts
// by: at least 64, so that the high 128 bits hold the floor.
constexpr bool shifts_fit() {
  for (int biased = 0; biased < 255; ++biased) {
    for (int width = biased == 0 ? 1 : 24; width <= 24; ++width) {
      const int e = biased == 0 ? -149 : biased - 150;
      const int log2 = width - 1 + e;
      const int k = 17 - (floor_log10_pow2(log2) + 1);
      if (k > max_tabled_power) continue;
      if (k < min_tabled_power) return false;
      const int s = -(e + tabled_powers[static_cast<std::size_t>(k - min_tabled_power)].exponent);
      if (s < 94 || s > 97) return false;
    }
  }
  return true;
}
static_assert(shifts_fit(), "a magnitude whose shift lies outside 94 to 97");

// Every power in [2^127, 2^128): its top bit set, nothing above it.
constexpr bool powers_are_normalised() {
  for (const tabled_power& t : tabled_powers) {
    if ((t.high >> 63) != 1) return false;
  }
  return true;
}
static_assert(powers_are_normalised(), "a tabled power of ten outside [2^127, 2^128)");

}  // namespace

digit_product exact_product(float value) {
  const std::uint32_t bits = bits_of(value);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // value = m * 2^e exactly.
  const std::uint32_t m = biased == 0 ? fraction : (fraction | 0x800000);
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  if (m == 0) return {0, 0};

  // floor(log2 |value|), and an estimate of the decimal exponent that is
  // either right or one too small.
  const int log2 = std::bit_width(m) - 1 + e;
  const int estimate = floor_log10_pow2(log2) + 1;

  // floor(|value| * 10^k): the leading 17 digits, or 18 when the estimate
  // was one too small.
  const int k = 17 - estimate;
  if (k <= max_tabled_power) return tabled_product(m, e, estimate);
  return {scaled_down(m, e, k), estimate};
}

const char* digits_arithmetic() {
#if defined(RECOUT_DIGITS_INT128)
  return "128-bit integer";
#elif defined(RECOUT_DIGITS_UMUL128)
  return "128-bit multiply intrinsic";
#else
  return "64-bit arithmetic";
#endif
}

}  // namespace recout::detail
