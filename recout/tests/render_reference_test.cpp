// Both renderers against the independent reference on the values where a
// digit is hardest to get right, and on a few million random ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "digits.hpp"
#include "recout/recout.hpp"
#include "reference/reference_render.hpp"

namespace {

// The fields checked besides the free-form text: the two of the reports and
// a few others, among them the widths at which the fields of 8 to 16
// columns start and end, and one past each.
constexpr int fields[][2] = {{7, 3}, {10, 6}, {5, 0}, {12, 2}, {15, 10}, {20, 12}, {3, 1},
                             {8, 0}, {8, 3}, {16, 0}, {16, 8}, {17, 9}};

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The value and its neighbours, `spread` floats on either side, both signs.
// A value that overflowed to infinity adds nothing.
void add_around(std::vector<float>& values, float value, int spread = 3) {
  if (!std::isfinite(value)) return;
  const auto bits = std::bit_cast<std::uint32_t>(std::fabs(value));
  for (int k = -spread; k <= spread; ++k) {
    const std::uint32_t b = bits + static_cast<std::uint32_t>(k);
    if (static_cast<std::int64_t>(bits) + k < 0 || (b & 0x7F800000U) == 0x7F800000U) continue;
    values.push_back(from_bits(b));
    values.push_back(-from_bits(b));
  }
}

std::vector<float> hard_values() {
  std::vector<float> values{0.0F, -0.0F};
  for (int e = -149; e <= 127; ++e) add_around(values, std::ldexp(1.0F, e));
  for (int e = -45; e <= 39; ++e) {
    // Powers of ten, halves, and the carry boundaries 0.95, 0.995, ...,
    // 0.999999995 times a power of ten, where a rounding to 1 to 8 digits
    // (the seventh significant digit, or a field's last decimal) carries.
    const long double scale = std::pow(10.0L, e);
    add_around(values, static_cast<float>(scale));
    add_around(values, static_cast<float>(5 * scale / 10));
    for (int digits = 1; digits <= 8; ++digits) {
      const long double boundary = 1 - 5 * std::pow(10.0L, -digits - 1);
      add_around(values, static_cast<float>(boundary * scale));
    }
  }
  // The form switches: below 1 and from 10^7 on the exponent form is used.
  for (float v : {0.99999994F, 1.0F, 9999999.0F, 10000000.0F, 9999999.5F}) add_around(values, v, 8);
  // Subnormals, the smallest and largest finite values.
  for (std::uint32_t b = 1; b < 2000; ++b) values.push_back(from_bits(b));
  add_around(values, std::numeric_limits<float>::denorm_min(), 0);
  add_around(values, from_bits(0x007FFFFF), 3);
  add_around(values, std::numeric_limits<float>::min(), 3);
  add_around(values, std::numeric_limits<float>::max(), 3);
  // The floats whose eighth to fifteenth digits come closest to 4 followed
  // by nines (1.9491924999999910586e38: a 4 and seven nines), where rounding
  // the leading 16 digits before the seventh would decide if it carried. No
  // float has a 4 and eight nines there.
  for (std::uint32_t bits : {0x7F12A415U, 0x7B1A39BAU, 0x73F00765U, 0x6D54D7E7U, 0x69F8410BU, 0x651F8DB3U,
                             0x6376E3B3U, 0x614DE861U, 0x5F1255D2U, 0x3413B4FDU, 0x1FFCDAFFU, 0x03C19406U}) {
    add_around(values, from_bits(bits), 1);
  }
  return values;
}

void expect_matches_reference(float value) {
  const reference::expansion e = reference::exact_expansion(value);
  ASSERT_EQ(recout::render_free_form(value), reference::free_form(e))
      << "bits " << std::hex << std::bit_cast<std::uint32_t>(value);
  for (const auto& field : fields) {
    ASSERT_EQ(recout::render_fixed(value, field[0], field[1]), reference::fixed(e, field[0], field[1]))
        << field[0] << "." << field[1] << " bits " << std::hex << std::bit_cast<std::uint32_t>(value);
  }
}

TEST(RenderAgainstReference, HardValues) {
  const std::vector<float> values = hard_values();
  // The generator reaches the carry boundaries it promises.
  for (float boundary : {0.95F, 0.995F, 0.9999995F, 9.5F, 999999.5F, 9999999.5e-10F}) {
    EXPECT_NE(std::find(values.begin(), values.end(), boundary), values.end()) << boundary;
  }
  for (float value : values) expect_matches_reference(value);
}

// Where the digits take a rounded-up power of ten (magnitudes from 2^57,
// binary exponents 34 to 104), the floor of |value| * 10^k is right only if
// the rounding never lifts a product over the integer just above it. At
// each exponent the significand whose exact product comes closest below an
// integer is the hardest case; its 17 cut digits must be the exact ones.
class HardestSignificand : public testing::TestWithParam<int> {};

TEST_P(HardestSignificand, KeepsTheExactFloorOfItsSeventeenDigits) {
  const int e = GetParam();
  // |value| = m * 2^e with m in [2^23, 2^24) has 23 + e + 1 bits, and
  // |value| * 10^k = m * 2^(e - j) / 5^j for j = -k.
  const float first = std::ldexp(1.0F, 23 + e);
  const int exponent = reference::exact_expansion(first).exponent;
  const int j = exponent - 17;
  ASSERT_GE(j, 1) << "only rounded-up powers are studied here";
  std::uint64_t five = 1;
  for (int i = 0; i < j; ++i) five *= 5;
  // 5^j < 2^52: a residue doubled stays exact.
  const auto doubled = [five](std::uint64_t a) { return 2 * a % five; };
  std::uint64_t step = 1;  // 2^(e - j) mod 5^j
  for (int i = 0; i < e - j; ++i) step = doubled(step);
  // The fraction of m * 2^(e - j) / 5^j is its residue over 5^j: the
  // largest residue, step by step over every significand.
  std::uint64_t residue = step;
  for (int i = 0; i < 23; ++i) residue = doubled(residue);
  std::uint64_t largest = residue;
  std::uint32_t hardest = 1U << 23;
  for (std::uint32_t m = (1U << 23) + 1; m < (1U << 24); ++m) {
    residue += step;
    if (residue >= five) residue -= five;
    if (residue > largest) {
      largest = residue;
      hardest = m;
    }
  }
  // And where 5^j divides a significand, a product that is an integer: the
  // power rounded up keeps it from falling just below.
  std::vector<float> values{std::ldexp(static_cast<float>(hardest), e)};
  if (five < (1U << 24)) values.push_back(std::ldexp(static_cast<float>(((1U << 23) / five + 1) * five), e));
  for (const float magnitude : values) {
    for (const float value : {magnitude, -magnitude}) {
      const reference::expansion exact = reference::exact_expansion(value);
      std::string cut = exact.digits.substr(0, 17);
      cut.resize(17, '0');
      const recout::detail::digit_floor got = recout::detail::seventeen_digits(value);
      EXPECT_EQ(got.digits, std::stoull(cut)) << value << " (the hardest m is " << hardest << ", residue " << largest
                                              << " of " << five << ")";
      EXPECT_EQ(got.exponent, exact.exponent);
      EXPECT_EQ(recout::render_free_form(value), reference::free_form(exact));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Exponents, HardestSignificand, testing::Range(34, 105));

// Two million random bit patterns in shards that run side by side: each
// shard draws its own patterns from its own seed.
constexpr int pattern_shards = 16;
constexpr int patterns_per_shard = 2'000'000 / pattern_shards;

class RandomBitPatterns : public testing::TestWithParam<int> {};

TEST_P(RandomBitPatterns, MatchTheReference) {
  std::mt19937 random(20261221U + static_cast<unsigned>(GetParam()));
  std::uniform_int_distribution<std::uint32_t> any;
  for (int n = 0; n < patterns_per_shard; ++n) {
    const float value = from_bits(any(random));
    if (!std::isfinite(value)) continue;
    expect_matches_reference(value);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomBitPatterns, testing::Range(0, pattern_shards));

// A million values of the reports' sizes, in shards like the bit patterns.
class RandomValuesOfReportSizes : public testing::TestWithParam<int> {};

TEST_P(RandomValuesOfReportSizes, MatchTheReference) {
  // Magnitudes from 1e-9 to 1e5, where the fields show digits.
  std::mt19937 random(866U + static_cast<unsigned>(GetParam()));
  std::uniform_real_distribution<double> exponent(-9.0, 5.0);
  std::bernoulli_distribution negative;
  for (int n = 0; n < 1'000'000 / pattern_shards; ++n) {
    const auto value = static_cast<float>(std::pow(10.0, exponent(random)));
    expect_matches_reference(negative(random) ? -value : value);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomValuesOfReportSizes, testing::Range(0, pattern_shards));

}  // namespace
