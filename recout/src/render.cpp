// Rendering of single-precision reals: the free-form text and the
// fixed-point field. Both start from the leading 16 digits rounded half up
// and show at most seven significant digits, again rounded half up.
#include "render.hpp"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "digits.hpp"
#include "recout/recout.hpp"

namespace recout {
namespace detail {
namespace {

constexpr int significant = 7;

// "00" to "99": two digits at a time halve the chain of divisions.
constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// The eight digits of n < 10^8, leading zeros included, in two halves that
// do not wait for each other.
void put_eight_digits(char* out, std::uint32_t n) {
  const std::uint32_t high = n / 10000;
  const std::uint32_t low = n % 10000;
  std::memcpy(out, digit_pairs.data() + 2 * (high / 100), 2);
  std::memcpy(out + 2, digit_pairs.data() + 2 * (high % 100), 2);
  std::memcpy(out + 4, digit_pairs.data() + 2 * (low / 100), 2);
  std::memcpy(out + 6, digit_pairs.data() + 2 * (low % 100), 2);
}

}  // namespace

free_form_text free_form_of(float value) {
  checked(value);
  const decimal_digits d = leading_digits(value);
  free_form_text t{};
  if (d.digits == 0) {
    t.length = 12;  // "0.000000E+00"
    return t;
  }
  t.negative = d.negative;
  t.fixed_form = d.exponent >= 1 && d.exponent <= significant;
  std::uint64_t shown = round_half_up(d.digits, significant);
  t.exponent = d.exponent;
  if (shown == power_of_ten(significant)) {
    shown = power_of_ten(significant - 1);
    ++t.exponent;
  }
  t.shown = static_cast<std::uint32_t>(shown);
  // The sign, then `exponent` integer digits, the period and six decimals,
  // or "d.ddddddE+xx".
  t.length = (t.negative ? 1U : 0U) + (t.fixed_form ? static_cast<std::size_t>(t.exponent) + 7 : 12);
  return t;
}

void put_free_form_text(char* out, const free_form_text& t) {
  if (t.shown == 0) {
    constexpr std::string_view zero = "0.000000E+00";
    std::memcpy(out, zero.data(), zero.size());
    return;
  }
  // At most 15 characters: "-9999999.000000", "-1.234567E-45".
  char* end = out;
  if (t.negative) *end++ = '-';
  if (t.fixed_form) {
    // `exponent` integer digits and six fraction digits; positions beyond
    // the seventh significant digit print as zeros.
    char eight[8];
    put_eight_digits(eight, t.shown);
    const char* digits = eight + 1;  // the seven significant digits
    for (int k = 0; k < t.exponent + 6; ++k) {
      if (k == t.exponent) *end++ = '.';
      *end++ = k < significant ? digits[k] : '0';
    }
  } else {
    // The seven digits straight into place, the first before the period.
    const int power = t.exponent - 1;
    const std::uint32_t high = t.shown / 10000;  // the first three digits
    const std::uint32_t low = t.shown % 10000;
    *end++ = static_cast<char>('0' + high / 100);
    *end++ = '.';
    std::memcpy(end, digit_pairs.data() + 2 * (high % 100), 2);
    std::memcpy(end + 2, digit_pairs.data() + 2 * (low / 100), 2);
    std::memcpy(end + 4, digit_pairs.data() + 2 * (low % 100), 2);
    end += 6;
    *end++ = 'E';
    *end++ = power < 0 ? '-' : '+';
    std::memcpy(end, digit_pairs.data() + 2 * (power < 0 ? -power : power), 2);
  }
}

std::size_t put_free_form(char* out, float value) {
  const free_form_text t = free_form_of(value);
  put_free_form_text(out, t);
  return t.length;
}

void put_fixed(char* out, float value, int width, int decimals) {
  checked(value);
  const decimal_digits d = leading_digits(value);
  const auto w = static_cast<std::size_t>(width);

  if (d.digits == 0 || d.exponent < -decimals) {
    // Too small to show any digit: no sign, no leading zero.
    const auto length = static_cast<std::size_t>(decimals) + 1;
    if (length > w) {
      std::memset(out, '*', w);
      return;
    }
    std::memset(out, ' ', w - length);
    out[w - length] = '.';
    std::memset(out + (w - length) + 1, '0', length - 1);
    return;
  }

  int exponent = d.exponent;
  int shown_count = exponent + decimals;  // the digits shown, integer and fraction
  const int kept = shown_count < significant ? shown_count : significant;
  const std::uint64_t kept_digits = round_half_up(d.digits, kept);
  int kept_count = kept;
  if (kept_digits == power_of_ten(kept)) {
    // The rounding carried out of the first digit: one more integer digit.
    ++exponent;
    ++shown_count;
    ++kept_count;
  }
  const bool minus = d.negative && kept_digits != 0;
  const int integer_digits = exponent > 0 ? exponent : 0;
  // The sign, the integer digits, the period and the decimals.
  const std::size_t length = (minus ? 1U : 0U) + static_cast<std::size_t>(integer_digits) + 1 +
                             static_cast<std::size_t>(decimals);
  if (length > w) {
    std::memset(out, '*', w);
    return;
  }
  std::memset(out, ' ', w - length);
  char* p = out + (w - length);
  if (minus) *p++ = '-';
  // The shown digits: the kept ones (at most eight, after a carry), then
  // zeros.
  char eight[8];
  put_eight_digits(eight, static_cast<std::uint32_t>(kept_digits));
  const char* kept_text = eight + 8 - kept_count;
  const auto digit = [&](int k) { return k < kept_count ? kept_text[k] : '0'; };
  for (int k = 0; k < integer_digits; ++k) *p++ = digit(k);
  *p++ = '.';
  if (exponent < 0) {
    std::memset(p, '0', static_cast<std::size_t>(-exponent));
    p += -exponent;
  }
  for (int k = integer_digits; k < shown_count; ++k) *p++ = digit(k);
}

}  // namespace detail

std::string render_free_form(float value) {
  char text[detail::free_form_capacity];
  return std::string(text, detail::put_free_form(text, value));
}

std::string render_fixed(float value, int width, int decimals) {
  if (width < 0 || width > max_columns || decimals < 0 || decimals > max_columns) {
    throw std::invalid_argument("a fixed-point field takes 0 to 132 columns and 0 to 132 decimals");
  }
  std::string text(static_cast<std::size_t>(width), ' ');
  detail::put_fixed(text.data(), value, width, decimals);
  return text;
}

}  // namespace recout
