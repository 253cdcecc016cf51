// Rendering of single-precision reals: the free-form text and the
// fixed-point field. Both start from the leading 16 digits rounded half up
// and show at most seven significant digits, again rounded half up.
#include <stdexcept>
#include <string>

#include "digits.hpp"
#include "recout/recout.hpp"

namespace recout {
namespace {

using detail::power_of_ten;
using detail::round_half_up;

constexpr int significant = 7;

// Writes `count` decimal digits of `n`, with leading zeros, at `out`.
char* put_digits(char* out, std::uint64_t n, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return out + count;
}

void append_digits(std::string& out, std::uint64_t n, int count) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(count));
  put_digits(out.data() + at, n, count);
}

}  // namespace

std::string render_free_form(float value) {
  checked(value);
  const detail::decimal_digits d = detail::leading_digits(value);
  if (d.digits == 0) return "0.000000E+00";

  const bool fixed_form = d.exponent >= 1 && d.exponent <= significant;
  std::uint64_t shown = round_half_up(d.digits, significant);
  int exponent = d.exponent;
  if (shown == power_of_ten(significant)) {
    shown = power_of_ten(significant - 1);
    ++exponent;
  }

  // At most 15 characters: "-9999999.000000", "-1.234567E-45".
  char text[16];
  char* end = text;
  if (d.negative) *end++ = '-';
  char digits[significant];
  put_digits(digits, shown, significant);
  if (fixed_form) {
    // `exponent` integer digits and six fraction digits; positions beyond
    // the seventh significant digit print as zeros.
    for (int k = 0; k < exponent + 6; ++k) {
      if (k == exponent) *end++ = '.';
      *end++ = k < significant ? digits[k] : '0';
    }
  } else {
    const int power = exponent - 1;
    *end++ = digits[0];
    *end++ = '.';
    for (int k = 1; k < significant; ++k) *end++ = digits[k];
    *end++ = 'E';
    *end++ = power < 0 ? '-' : '+';
    end = put_digits(end, static_cast<std::uint64_t>(power < 0 ? -power : power), 2);
  }
  return std::string(text, end);
}

std::string render_fixed(float value, int width, int decimals) {
  if (width < 0 || width > max_columns || decimals < 0 || decimals > max_columns) {
    throw std::invalid_argument("a fixed-point field takes 0 to 132 columns and 0 to 132 decimals");
  }
  checked(value);
  const detail::decimal_digits d = detail::leading_digits(value);

  std::string text;
  if (d.digits == 0 || d.exponent < -decimals) {
    // Too small to show any digit: no sign, no leading zero.
    text = '.';
    text.append(static_cast<std::size_t>(decimals), '0');
  } else {
    int exponent = d.exponent;
    int shown_count = exponent + decimals;
    const int kept = shown_count < significant ? shown_count : significant;
    const std::uint64_t kept_digits = round_half_up(d.digits, kept);
    int kept_count = kept;
    if (kept_digits == power_of_ten(kept)) {
      // The rounding carried out of the first digit: one more integer digit.
      ++exponent;
      ++shown_count;
      ++kept_count;
    }
    std::string digits;
    append_digits(digits, kept_digits, kept_count);
    digits.resize(static_cast<std::size_t>(shown_count), '0');

    if (d.negative && kept_digits != 0) text += '-';
    if (exponent > 0) text.append(digits, 0, static_cast<std::size_t>(exponent));
    text += '.';
    if (exponent < 0) text.append(static_cast<std::size_t>(-exponent), '0');
    text.append(digits, static_cast<std::size_t>(exponent > 0 ? exponent : 0), std::string::npos);
  }

  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

}  // namespace recout
