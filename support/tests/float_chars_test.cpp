// The C library's route to a float's text gives the bytes of <charconv>,
// which the study tools print where the standard library has it.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/float_chars.hpp"

namespace {

namespace exact = support::exact_chars;

// Copies the bytes, because reading the integer through a float pointer would break the aliasing
// rules.
float from_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A value-initialized format stands for the to_chars overload without a format, which chooses the
// shorter of fixed and scientific notation. The longest texts are small numbers in fixed notation:
// -1e-45 takes 48 characters, so 64 leave room.
std::string standard_text(float value, std::chars_format format) {
  char text[64];
  const auto written = format == std::chars_format{} ? std::to_chars(text, text + sizeof text, value)
                                                     : std::to_chars(text, text + sizeof text, value, format);
  return std::string(text, written.ptr);
}

// Powers of two (where the lower neighbour is nearer), the ends of the
// ranges, the bounds of the general format, and integers beyond 2^24.
std::vector<float> edge_values() {
  std::vector<float> values = {0.0F,       -0.0F,      FLT_MIN,      FLT_MAX,    FLT_TRUE_MIN, FLT_EPSILON,
                               1e-4F,      9.99999e-5F, 0.0001F,     999999.9F,  1e6F,         999999.94F,
                               16777216.F, 16777218.F, 123456792.F,  1.5e10F,    1e7F,         0.1F,
                               1.0F / 3,   2e-5F,      3.4028235e38F, 1e-45F,    123456.0F};
  // From 2^-149, the smallest subnormal, to 2^127, the largest power of two a float holds.
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0F, e);
    // At the ends the neighbours still work: below 2^-149 comes 0, and for 2^127 the product 2 * p
    // is infinity, which only gives the direction, so the neighbour itself is finite.
    values.insert(values.end(), {p, std::nextafter(p, 0.0F), std::nextafter(p, 2 * p)});
  }
  return values;
}

TEST(FloatChars, TheCLibrarysTextIsCharconvsInEveryFormat) {
  std::vector<float> values = edge_values();
  // A sweep of bit patterns through every exponent, both signs.
  for (std::uint64_t bits = 0; bits < 0xFF800000ULL; bits += 65521) {
    // Neighbouring patterns with the same exponent number 2^23, so a step of 65521 lands about 128
    // times in each exponent. The loop stops before the pattern of negative infinity; positive
    // infinity and the NaNs after it lie inside the sweep and are passed over by the isfinite test
    // below.
    values.push_back(from_bits(static_cast<std::uint32_t>(bits)));
  }
  int mismatches = 0;
  for (const float value : values) {
    if (!std::isfinite(value)) continue;
    for (const auto format : {std::chars_format{}, std::chars_format::fixed, std::chars_format::general}) {
      const std::string expected = standard_text(value, format);
      const std::string got = exact::text(value, format);
      // The order matters: the counter moves only on a mismatch, and those after the tenth are
      // counted without a message, so a broad failure stays readable. Comparing texts also tells
      // -0 from 0.
      if (got != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "format " << static_cast<int>(format) << ": " << got << " for " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FloatChars, TheCLibrarysReadingIsCharconvs) {
  const std::vector<std::string> texts = {
      "0",    "-0",    "1",        "-1.5",      ".5",        "5.",        "1e10",      "1E+10",     "2.5e-3",
      "1e39", "-1e39", "1e-46",    "1e-50",     "0e-999",    "1.4e-45",   "1e-45",     "7e-46",     "3.4028235e38",
      "3.4028236e38", "3.40282357e38", "16777217", "16777219", "1.00000005960464477539062500000001",
      "0.100000001490116119384765625", "12abc", "1e", "1e+", "1.2.3", "-", "", ".", "e5", "+1", " 1", "0x10",
      "inf", "nan", "1_000"};
  for (const std::string& text : texts) {
    // Both start from the same odd value, so that a refused or out-of-range text shows whether one
    // reader changed its output where the other left it alone.
    float expected = 42.0F;
    float got = 42.0F;
    const auto s = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto e = exact::from_chars(text.data(), text.data() + text.size(), got);
    // std::from_chars accepts these two words, so its result cannot be the expectation here.
    if (text == "inf" || text == "nan") {
      // The number grammar alone: the tools read only finite numbers.
      EXPECT_EQ(e.ec, std::errc::invalid_argument) << text;
      continue;
    }
    EXPECT_EQ(e.ec, s.ec) << text;
    // Where reading stopped is part of the result: 2 for "12abc", and 1 for "1e+", whose exponent
    // has no digits and is left unread.
    EXPECT_EQ(e.ptr - text.data(), s.ptr - text.data()) << text;
    // Compares bytes because == would take -0 for 0.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " for " << expected;
  }
}

TEST(FloatChars, EveryShortestTextReadsBackAsItsValue) {
  // Starts at the smallest subnormal and stops below infinity, so the values are positive and
  // finite and == is enough to compare them.
  for (std::uint64_t bits = 1; bits < 0x7F800000ULL; bits += 104729) {
    const float value = from_bits(static_cast<std::uint32_t>(bits));
    for (const auto format : {std::chars_format{}, std::chars_format::fixed, std::chars_format::general}) {
      const std::string text = exact::text(value, format);
      float back = 0;
      const auto read = exact::from_chars(text.data(), text.data() + text.size(), back);
      // Without this check, a reading that stopped early could still happen to give the right
      // value.
      ASSERT_EQ(read.ptr, text.data() + text.size()) << text;
      ASSERT_EQ(back, value) << text;
    }
  }
}

}  // namespace
