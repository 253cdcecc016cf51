// Rendering of single-precision reals: the fixed-point field's rarer
// paths, and both renderers as strings (the free form and the usual
// fixed-point field are inline, in render.hpp); and of integer fields.
// Both start from the leading 16 digits rounded half up and show at most
// seven significant digits, again rounded half up.
#include "render.hpp"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "digits.hpp"
#include "recout/recout.hpp"

namespace recout {
namespace detail {

void put_long_field(char* out, std::size_t w, std::size_t length, const shown_field& f) {
  const int integer_digits = f.exponent > 0 ? f.exponent : 0;
  const int shown_count = f.exponent + f.decimals;  // the digits shown, integer and fraction
  std::memset(out, ' ', w - length);
  char* p = out + (w - length);
  if (f.minus) *p++ = '-';
  char eight[8];
  put_word(eight, f.kept_text);
  const char* kept_digit = eight + 8 - f.kept_count;
  const auto digit = [&](int k) { return k < f.kept_count ? kept_digit[k] : '0'; };
  for (int k = 0; k < integer_digits; ++k) *p++ = digit(k);
  *p++ = '.';
  if (f.exponent < 0) {
    std::memset(p, '0', static_cast<std::size_t>(-f.exponent));
    p += -f.exponent;
  }
  for (int k = integer_digits; k < shown_count; ++k) *p++ = digit(k);
}

void put_fixed_few_digits(char* out, float value, int width, int decimals) {
  const auto w = static_cast<std::size_t>(width);
  const decimal_digits d = leading_digits(value);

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

  // Fewer than seven digits are shown.
  int exponent = d.exponent;
  const int kept = exponent + decimals;
  const std::uint64_t kept_digits = round_half_up(d.digits, kept);
  int kept_count = kept;
  if (kept_digits == power_of_ten(kept)) {
    // The rounding carried out of the first digit: one more integer digit.
    ++exponent;
    ++kept_count;
  }
  put_digits(out, w,
             {eight_digit_text(static_cast<std::uint32_t>(kept_digits)), kept_count, exponent, decimals,
              d.negative && kept_digits != 0});
}

void put_integer(char* out, std::size_t width, bool negative, std::uint64_t magnitude) {
  // The digits from the last: 20 for the largest magnitude, 2^64 - 1.
  char digits[20];
  std::size_t count = 0;
  do {
    digits[sizeof digits - 1 - count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t length = count + (negative ? 1 : 0);
  if (length > width) {
    std::memset(out, '*', width);
    return;
  }
  std::memset(out, ' ', width - length);
  if (negative) out[width - length] = '-';
  std::memcpy(out + width - count, digits + sizeof digits - count, count);
}

}  // namespace detail

namespace {

// What a string holds in its own room, without allocating, in the standard
// libraries this builds with (15 bytes in libstdc++'s and MSVC's, 22 in
// libc++'s): every free-form text and the usual field are written there in
// place, and the string cut to their length.
constexpr std::size_t short_string_room = 15;
static_assert(detail::free_form_capacity <= short_string_room);

}  // namespace

std::string render_free_form(float value) {
  const detail::free_form_text t = detail::free_form_of(value);
  std::string text(short_string_room, ' ');
  detail::put_free_form_text(text.data(), t);
  text.erase(t.length);
  return text;
}

std::string render_fixed(float value, int width, int decimals) {
  if (width < 0 || width > max_columns || decimals < 0 || decimals > max_columns) {
    throw std::invalid_argument("a fixed-point field takes 0 to 132 columns and 0 to 132 decimals");
  }
  const auto w = static_cast<std::size_t>(width);
  std::string text(short_string_room, ' ');
  if (w > short_string_room) text.resize(w);
  detail::put_fixed(text.data(), value, width, decimals);
  if (w < short_string_room) text.erase(w);
  return text;
}

}  // namespace recout
