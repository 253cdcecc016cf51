// The decimal digits from which every printed real is rendered. The usual
// path is inline, since every real of every record takes it; the wide
// products that the rarest magnitudes take are in digits.cpp.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The digits take one product by a table of powers of ten for every
// magnitude but the smallest subnormals, which take an exact wide product.
// Where the compiler has a 128-bit integer, the products take it; where it
// has only a 64 x 64 -> 128-bit multiply, the wide ones take that;
// elsewhere, or when built with RECOUT_DIGITS_64, they take 64-bit
// arithmetic alone. Every path computes the same exact integers, so the
// digits do not depend on the path.
#if !defined(RECOUT_DIGITS_64) && defined(__SIZEOF_INT128__)
#define RECOUT_DIGITS_INT128 1
#elif !defined(RECOUT_DIGITS_64) && defined(_MSC_VER) && defined(_M_X64)
#define RECOUT_DIGITS_UMUL128 1
#endif

// The path every real takes is inlined where it is used, whatever a
// compiler's inliner would judge of its size.
#if defined(__GNUC__)
#define RECOUT_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define RECOUT_ALWAYS_INLINE inline
#endif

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

// The magnitude's leading 17 significant digits, cut (not rounded), as an
// integer in [10^16, 10^17), with the exponent as above: the exact floor
// from which leading_digits rounds. Zero gives 0 and 0.
struct digit_floor {
  std::uint64_t digits;
  int exponent;
};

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

// The bits of a float, copied rather than std::bit_cast, which some
// standard libraries of C++20 compilers still lack (emscripten's libc++).
inline std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// floor(log10(2^e)) for -1650 <= e <= 1650: 78913 is floor(log10(2) * 2^18),
// exact enough over that range. Single precision uses -149 <= e <= 127.
constexpr int floor_log10_pow2(int e) { return (e * 78913) >> 18; }

#if defined(RECOUT_DIGITS_INT128)
__extension__ typedef unsigned __int128 u128;  // NOLINT: a compiler extension, named once
#endif

// 10^k as p * 2^exponent with p in [2^127, 2^128), in two halves, for
// min_tabled_power <= k <= max_tabled_power: exact for k >= 0 and rounded
// up for k < 0, by a margin that never moves a floor (digits.cpp shows it
// while compiling).
struct tabled_power {
  std::uint64_t high;
  std::uint64_t low;
  int exponent;
};

inline constexpr int min_tabled_power = -22;
// From 56 on, 5^k needs more than 128 bits: those magnitudes (below about
// 10^-39, all subnormal) take the exact product.
inline constexpr int max_tabled_power = 55;

extern const std::array<tabled_power, max_tabled_power - min_tabled_power + 1> tabled_powers;

// floor(|value| * 10^(17 - estimate)) and the estimate of the decimal
// exponent, which is right or one too small: the leading 17 digits, or 18
// when it was one too small. Zero gives 0.
struct digit_product {
  std::uint64_t x;
  int estimate;
};

// The product for a magnitude m * 2^e whose k = 17 - estimate the table
// holds: m * p * 2^(e + exponent), whose floor is m * p >> s for s between
// 94 and 97, the high 128 bits of the 152-bit product m * p, exact, then
// shifted. The same arithmetic for every magnitude from about 10^-39: two
// 64 x 64 -> 128-bit multiplies, or without them four 32 x 32 -> 64-bit
// ones (m has at most 24 bits).
RECOUT_ALWAYS_INLINE digit_product tabled_product(std::uint32_t m, int e, int estimate) {
  const tabled_power& t = tabled_powers[static_cast<std::size_t>(17 - estimate - min_tabled_power)];
  const int s = -(e + t.exponent);
#if defined(RECOUT_DIGITS_INT128)
  const u128 high = static_cast<u128>(t.high) * m + ((static_cast<u128>(t.low) * m) >> 64);
  const auto low = static_cast<std::uint64_t>(high);
  const auto top = static_cast<std::uint64_t>(high >> 64);
#else
  // (low * m) >> 64 from its 32-bit halves, each product below 2^56.
  const std::uint64_t middle = (t.low >> 32) * m + (((t.low & 0xFFFFFFFFU) * m) >> 32);
  const std::uint64_t carry = middle >> 32;
  // high * m + carry, as two words.
  const std::uint64_t upper = (t.high >> 32) * m;
  const std::uint64_t lower = (t.high & 0xFFFFFFFFU) * m + carry;
  const std::uint64_t low = (upper << 32) + lower;
  const std::uint64_t top = (upper >> 32) + (low < lower ? 1 : 0);
#endif
  // The high 128 bits, top and low, shifted right by s - 64, which lies
  // within 30 to 33.
  const int r = s - 64;
  return {(low >> r) | (top << (64 - r)), estimate};
}

// The smallest normal magnitude, 2^-126, has k = 54: the table holds every
// normal one.
static_assert(17 - (floor_log10_pow2(-126) + 1) <= max_tabled_power);

// The product of any value, out of line: the path of zero and the
// subnormal values. Below about 10^-39 it is the exact product of a wide
// integer.
digit_product exact_product(float value);

// The product of any value, inline for a normal one where the table holds
// it.
RECOUT_ALWAYS_INLINE digit_product leading_product(float value) {
  const std::uint32_t bits = bits_of(value);
  const auto biased = static_cast<int>((bits >> 23) & 0xFF);
  if (biased != 0) [[likely]] {
    // m * 2^e with a significand m of 24 bits: floor(log2 |value|) is
    // biased - 127, and the estimate follows from it.
    return tabled_product((bits & 0x7FFFFF) | 0x800000, biased - 150, floor_log10_pow2(biased - 127) + 1);
  }
  return exact_product(value);
}

inline digit_floor seventeen_digits(float value) {
  const digit_product p = leading_product(value);
  // One digit too many when the estimate was low: chosen, not branched on,
  // since it falls either way as often as not.
  const bool eighteen = p.x >= power_of_ten(17);
  return {eighteen ? p.x / 10 : p.x, p.estimate + (eighteen ? 1 : 0)};
}

inline decimal_digits leading_digits(float value) {
  const bool negative = (bits_of(value) >> 31) != 0;
  const digit_floor floor = seventeen_digits(value);
  if (floor.digits == 0) return {0, 0, false};
  // Half up at the sixteenth digit, using the seventeenth.
  std::uint64_t digits = (floor.digits + 5) / 10;
  int exponent = floor.exponent;
  if (digits == power_of_ten(16)) {
    digits = power_of_ten(15);
    ++exponent;
  }
  return {digits, exponent, negative};
}

}  // namespace recout::detail
