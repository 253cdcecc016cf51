// The two renderers on the values whose texts are known, and on the places
// where the rounding rules decide a digit.
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <utility>

#include <limits>
#include <string>

#include "digits.hpp"
#include "process.hpp"
#include "recout/recout.hpp"
#include "render.hpp"

namespace {

struct free_form_case {
  float value;
  const char* text;
};

class FreeForm : public testing::TestWithParam<free_form_case> {};

TEST_P(FreeForm, RendersSevenSignificantDigits) {
  EXPECT_EQ(recout::render_free_form(GetParam().value), GetParam().text);
}

// The rows stand on both sides of the change of form: a magnitude from 1 to below 10^7 is written
// plainly with six decimals, any other with an exponent. Zero takes the exponent form and loses
// its sign. 1234566.5F is held exactly, a tie at the seventh digit, and goes up to 1234567. Tests
// are named by value alone and googletest rejects a duplicate name, so a value can stand here only
// once.
INSTANTIATE_TEST_SUITE_P(
    Values, FreeForm,
    testing::Values(
        free_form_case{0.0F, "0.000000E+00"}, free_form_case{-0.0F, "0.000000E+00"},
        free_form_case{1.0F, "1.000000"}, free_form_case{12.5F, "12.500000"},
        free_form_case{3.1415927F, "3.141593"}, free_form_case{-2.25F, "-2.250000"},
        free_form_case{100.0F, "100.000000"}, free_form_case{123.456789F, "123.456800"},
        free_form_case{1234566.5F, "1234567.000000"}, free_form_case{9999999.0F, "9999999.000000"},
        free_form_case{-9999999.0F, "-9999999.000000"}, free_form_case{10000000.0F, "1.000000E+07"},
        free_form_case{0.5F, "5.000000E-01"}, free_form_case{-0.5F, "-5.000000E-01"},
        free_form_case{0.1F, "1.000000E-01"}, free_form_case{0.003125F, "3.125000E-03"},
        free_form_case{0.99999994F, "9.999999E-01"}, free_form_case{0.000015F, "1.500000E-05"},
        // Seven nines and a digit of 5 or more carry into the exponent.
        free_form_case{0.009999999776482582F, "1.000000E-02"},
        free_form_case{99999997952.0F, "1.000000E+11"},
        // 99.999992 as stored: seven nines and a 2, no carry.
        free_form_case{99.999992F, "99.999990"},
        // The largest and smallest magnitudes keep two exponent digits.
        free_form_case{std::numeric_limits<float>::max(), "3.402823E+38"},
        free_form_case{std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        free_form_case{std::numeric_limits<float>::min(), "1.175494E-38"},
        free_form_case{-1.0e-10F, "-1.000000E-10"}),
    [](const testing::TestParamInfo<free_form_case>& info) { return testkit::value_name(info.param.value); });

// The expected field is exactly width characters long, padded with blanks on the left, or all
// asterisks when the number does not fit.
struct fixed_case {
  float value;
  int width;
  int decimals;
  const char* field;
};

class Fixed : public testing::TestWithParam<fixed_case> {};

// The field's shape belongs in the name, as in "_in_7_3": one list below tries 1234567.0F in two
// widths, and the value alone would name both tests alike.
std::string fixed_name(const testing::TestParamInfo<fixed_case>& info) {
  return testkit::value_name(info.param.value) + "_in_" + std::to_string(info.param.width) + "_" +
         std::to_string(info.param.decimals);
}

TEST_P(Fixed, FillsItsField) {
  const fixed_case& c = GetParam();
  EXPECT_EQ(recout::render_fixed(c.value, c.width, c.decimals), c.field);
}

// Rounding comes before the fit and the sign are settled. 999.9996 becomes 1000.000, eight
// characters for seven places, hence asterisks, while 999.9994 still fits. -0.0004 rounds to zero
// and drops its minus; -0.0006 rounds to -.001 and keeps it. A number below 1 has no zero before
// its point.
INSTANTIATE_TEST_SUITE_P(
    Time, Fixed,
    testing::Values(fixed_case{0.0F, 7, 3, "   .000"}, fixed_case{-0.0F, 7, 3, "   .000"},
                    fixed_case{0.01F, 7, 3, "   .010"}, fixed_case{1.5F, 7, 3, "  1.500"},
                    fixed_case{0.0456F, 7, 3, "   .046"}, fixed_case{-0.0004F, 7, 3, "   .000"},
                    fixed_case{-0.0006F, 7, 3, "  -.001"}, fixed_case{-99.999F, 7, 3, "-99.999"},
                    fixed_case{9.9996F, 7, 3, " 10.000"}, fixed_case{12345.678F, 7, 3, "*******"},
                    fixed_case{0.0005F, 7, 3, "   .001"}, fixed_case{0.0009999999F, 7, 3, "   .001"},
                    fixed_case{0.00999999F, 7, 3, "   .010"}, fixed_case{0.019999973F, 7, 3, "   .020"},
                    fixed_case{999.9994F, 7, 3, "999.999"}, fixed_case{999.9996F, 7, 3, "*******"},
                    fixed_case{-99.9996F, 7, 3, "*******"}, fixed_case{1.0e-9F, 7, 3, "   .000"}),
    fixed_name);

INSTANTIATE_TEST_SUITE_P(
    State, Fixed,
    testing::Values(fixed_case{0.0F, 10, 6, "   .000000"}, fixed_case{-0.000123456F, 10, 6, "  -.000123"},
                    fixed_case{1.23456789F, 10, 6, "  1.234568"}, fixed_case{12.3456789F, 10, 6, " 12.345680"},
                    fixed_case{-99.99999F, 10, 6, "-99.999990"}, fixed_case{1000.0F, 10, 6, "**********"},
                    fixed_case{5.0e-7F, 10, 6, "   .000000"}, fixed_case{-0.0000004F, 10, 6, "   .000000"},
                    fixed_case{123.4567F, 10, 6, "123.456700"}, fixed_case{-0.00000599612F, 10, 6, "  -.000006"},
                    fixed_case{0.0123456F, 10, 6, "   .012346"}, fixed_case{-1.5F, 10, 6, " -1.500000"}),
    fixed_name);

// With no decimals the point stays, so 0.4 leaves a bare point. 1234567.000 needs eleven
// characters: it fits in 12 with one blank and overflows 3.
INSTANTIATE_TEST_SUITE_P(
    OtherFields, Fixed,
    testing::Values(fixed_case{12.7F, 5, 0, "  13."}, fixed_case{0.6F, 3, 0, " 1."},
                    fixed_case{0.4F, 3, 0, "  ."}, fixed_case{-0.6F, 4, 0, " -1."},
                    fixed_case{3.0e38F, 12, 2, "************"},
                    fixed_case{1234567.0F, 12, 3, " 1234567.000"}, fixed_case{1234567.0F, 3, 3, "***"},
                    fixed_case{0.000015F, 12, 10, " .0000150000"}),
    fixed_name);

// The field is written whole and nothing beside it: between two canaries,
// every byte of the field is written and no byte past it.
TEST(Fixed, FieldIsAlwaysItsWidth) {
  for (float value : {0.0F, 1.0F, -1.0F, 0.001F, 999.0F, -99.0F, 1.0e30F, -1.0e-30F}) {
    // The empty field {0, 0} is included: there the two canaries touch and nothing at all may be
    // written. 1.0e30F has 31 digits before its point, too many for the narrow fields but not for
    // {132, 0}.
    for (const auto& [width, decimals] :
         {std::pair{7, 3}, std::pair{10, 6}, std::pair{1, 0}, std::pair{0, 0}, std::pair{132, 132}, std::pair{132, 0},
          std::pair{8, 0}, std::pair{8, 7}, std::pair{16, 6}, std::pair{16, 15}, std::pair{17, 6}}) {
      // Sized for the widest field above, 132, between two canaries of 8; a wider pair in the list
      // needs a larger buffer.
      std::array<char, 8 + 132 + 8> buffer;
      buffer.fill('#');
      recout::detail::put_fixed(buffer.data() + 8, value, width, decimals);
      const std::string_view written(buffer.data() + 8, static_cast<std::size_t>(width));
      EXPECT_EQ(std::string_view(buffer.data(), 8), "########") << value << " " << width;
      // A '#' left inside means a byte the renderer skipped, since no number, blank or asterisk
      // looks like it.
      EXPECT_EQ(written.find('#'), std::string_view::npos) << value << " " << width << ": " << written;
      EXPECT_EQ(std::string_view(buffer.data() + 8 + width, 8), "########") << value << " " << width;
      // Both entry points must agree, the one that fills the caller's memory and the one that
      // returns its text.
      EXPECT_EQ(recout::render_fixed(value, width, decimals), written);
    }
  }
}

// The eight digits of a number below 10^8 are made four by four, side by
// side in one word: every value of either half, beside a changing other.
TEST(EightDigitText, ShowsEveryHalfInItsPlace) {
  // The reference goes digit by digit from the right, on its own copy of n; places it has no digit
  // for keep their leading zero.
  const auto expected = [](std::uint32_t n) {
    std::string text(8, '0');
    for (int k = 7; k >= 0; --k, n /= 10) text[static_cast<std::size_t>(k)] = static_cast<char>('0' + n % 10);
    return text;
  };
  for (std::uint32_t high = 0; high < 10000; ++high) {
    // Since 7919 shares no factor with 10000, the last product also runs through every low half
    // once, in scattered order. For high = 12 it gives 95028 % 10000 = 5028, so n is 125028 and
    // the text "00125028".
    for (const std::uint32_t low : {0U, 9999U, high, 9999 - high, high * 7919 % 10000}) {
      const std::uint32_t n = high * 10000 + low;
      std::array<char, 8> got;
      recout::detail::put_word(got.data(), recout::detail::eight_digit_text(n));
      // An assertion that ends the test at the first wrong text, rather than reporting up to 50000
      // of them.
      ASSERT_EQ(std::string(got.data(), got.size()), expected(n)) << n;
    }
  }
}

// A build told to take 64-bit arithmetic alone takes it; any other build of
// g++ or clang++ takes the 128-bit integer.
TEST(Digits, TakeTheArithmeticOfTheBuild) {
#if defined(RECOUT_DIGITS_64)
  // Tested first, so the build's request wins even where the compiler has a 128-bit integer.
  EXPECT_STREQ(recout::detail::digits_arithmetic(), "64-bit arithmetic");
#elif defined(__SIZEOF_INT128__)
  EXPECT_STREQ(recout::detail::digits_arithmetic(), "128-bit integer");
#else
  GTEST_SKIP() << "this compiler has no 128-bit integer: " << recout::detail::digits_arithmetic();
#endif
}

}  // namespace
