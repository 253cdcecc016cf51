#include "digits.hpp"

#include <array>
#include <bit>

// Where the compiler has a 64 x 64 -> 128-bit multiply, the digits take it,
// and a 128-bit division where it has a 128-bit integer; elsewhere, or when
// built with RECOUT_DIGITS_64, they take 64-bit arithmetic alone. Both paths
// compute the same exact integers, so the digits do not depend on the path.
#if !defined(RECOUT_DIGITS_64) && defined(__SIZEOF_INT128__)
#define RECOUT_DIGITS_INT128 1
#elif !defined(RECOUT_DIGITS_64) && defined(_MSC_VER) && defined(_M_X64)
#include <intrin.h>
#define RECOUT_DIGITS_UMUL128 1
#endif

namespace recout::detail {
namespace {

#if defined(RECOUT_DIGITS_INT128)
__extension__ typedef unsigned __int128 u128;  // NOLINT: a compiler extension, named once
#endif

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

#if !defined(RECOUT_DIGITS_INT128)
// m * 2^e for e < 128.
u192 shifted_left(std::uint32_t m, int e) {
  u192 r{};
  const int limb = e / 64;
  const int bit = e % 64;
  r.limb[limb] = static_cast<std::uint64_t>(m) << bit;
  if (bit != 0) r.limb[limb + 1] = static_cast<std::uint64_t>(m) >> (64 - bit);
  return r;
}

// a / 10, by 32-bit halves so that every partial dividend fits 64 bits.
u192 divided_by_ten(const u192& a) {
  u192 q{};
  std::uint64_t remainder = 0;
  for (int i = 2; i >= 0; --i) {
    const std::uint64_t high = (remainder << 32) | (a.limb[i] >> 32);
    remainder = high % 10;
    const std::uint64_t low = (remainder << 32) | (a.limb[i] & 0xFFFFFFFFU);
    remainder = low % 10;
    q.limb[i] = ((high / 10) << 32) | (low / 10);
  }
  return q;
}
#endif

// floor(m * 2^e / 10^j) for the magnitudes of 10^17 and more, which are
// integers: e >= 33 there, and j <= 22 (the largest float is below 10^39).
std::uint64_t whole_part(std::uint32_t m, int e, int j) {
#if defined(RECOUT_DIGITS_INT128)
  // m * 2^(e - j) / 5^j: below 2^106 over below 2^52.
  const u128 numerator = static_cast<u128>(m) << (e - j);
  return static_cast<std::uint64_t>(numerator / powers_of_five[static_cast<std::size_t>(j)].limb[0]);
#else
  u192 whole = shifted_left(m, e);
  for (int i = 0; i < j; ++i) whole = divided_by_ten(whole);
  return whole.limb[0];
#endif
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
    const int shift = e + k;
#if defined(RECOUT_DIGITS_INT128)
    // 5^k below 2^64 (k <= 27, magnitudes from about 10^-10): one multiply.
    if (k <= 27 && shift < 0) {
      const u128 product = static_cast<u128>(powers_of_five[static_cast<std::size_t>(k)].limb[0]) * m;
      x = static_cast<std::uint64_t>(product >> -shift);
    } else
#endif
    {
      const u192 product = scaled(powers_of_five[static_cast<std::size_t>(k)], m);
      x = shift >= 0 ? product.limb[0] << shift : shift_right(product, -shift);
    }
  } else {
    x = whole_part(m, e, -k);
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
