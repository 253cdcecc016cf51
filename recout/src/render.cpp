// Rendering of single-precision reals: the fixed-point field, and both
// renderers as strings (the free form itself is inline, in render.hpp).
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
namespace {

// What a field shows, apart from where it stands.
struct shown_field {
  std::uint64_t kept_text;  // eight digits, the kept ones last
  int kept_count;           // 0 to 7
  int exponent;             // of 0.d1d2... x 10^exponent, after the rounding
  int decimals;
  bool minus;
};

// A field of asterisks: one that its value does not fit.
void put_stars(char* out, std::size_t w) {
  if (w >= 8 && w <= 16) {
    constexpr std::uint64_t stars = 0x2A2A2A2A2A2A2A2AU;
    put_word(out, stars);
    put_word(out + w - 8, stars);
    return;
  }
  std::memset(out, '*', w);
}

// A field of 8 to 16 columns whose integer digits are at most seven and
// whose decimals start with at most six zeros, by three word stores: its
// text, at most 16 bytes (the width), is made as two words, their first
// byte lowest, and the field's first eight bytes (blanks), the text's
// first eight when it is longer, and the field's last eight written in
// that order. `first` holds the first eight shown digits.
void put_short_field(char* out, std::size_t w, std::size_t length, int exponent, std::uint64_t first, bool minus) {
  constexpr std::uint64_t zeros = 0x3030303030303030U;
  constexpr std::uint64_t blanks = 0x2020202020202020U;
  std::uint64_t low = 0;   // the text's bytes 0 to 7
  std::uint64_t high = 0;  // and 8 to 15
  if (exponent > 0) {
    // The integer digits, the period, the rest of the digits.
    const int at = 8 * exponent;
    const std::uint64_t integer = first & ((std::uint64_t{1} << at) - 1);
    low = integer | std::uint64_t{'.'} << at | (first & ~((std::uint64_t{1} << at) - 1)) << 8;
    high = first >> 56 | zeros << 8;
  } else {
    // The period, -exponent zeros, the digits.
    const int at = 8 * (1 - exponent);
    low = std::uint64_t{'.'} | (zeros & ((std::uint64_t{1} << at) - 1) & ~std::uint64_t{0xFF}) | first << at;
    high = first >> (64 - at) | zeros << at;
  }
  if (minus) {
    high = high << 8 | low >> 56;
    low = low << 8 | '-';
  }
  const int n = static_cast<int>(length);
  put_word(out, blanks);
  if (n > 8) put_word(out + w - length, low);
  const std::uint64_t last = n == 16  ? high
                             : n > 8  ? low >> (8 * (n - 8)) | high << (8 * (16 - n))
                             : n == 8 ? low
                                      : low << (8 * (8 - n)) | blanks >> (8 * n);
  put_word(out + w - 8, last);
}

// Writes the field: its blanks, the sign, the integer digits, the period
// and the decimals, or asterisks when they do not fit.
void put_digits(char* out, std::size_t w, const shown_field& f) {
  const int integer_digits = f.exponent > 0 ? f.exponent : 0;
  const int shown_count = f.exponent + f.decimals;  // the digits shown, integer and fraction
  const std::size_t length = (f.minus ? 1U : 0U) + static_cast<std::size_t>(integer_digits) + 1 +
                             static_cast<std::size_t>(f.decimals);
  if (length > w) {
    put_stars(out, w);
    return;
  }
  // The shown digits' first eight: the kept ones, then zeros.
  constexpr std::uint64_t zeros = 0x3030303030303030U;
  const std::uint64_t first =
      f.kept_count == 0 ? zeros : f.kept_text >> (8 * (8 - f.kept_count)) | zeros << (8 * f.kept_count);
  if (w >= 8 && w <= 16 && integer_digits <= 7 && -f.exponent <= 6) {
    put_short_field(out, w, length, f.exponent, first, f.minus);
    return;
  }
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

}  // namespace

void put_fixed(char* out, float value, int width, int decimals) {
  const auto w = static_cast<std::size_t>(width);
  // The usual field shows all seven digits, and takes them as the free
  // form does.
  if (const seven_digits seven = seven_digits_of(value); seven.shown != 0 && seven.exponent16 + decimals >= significant) {
    put_digits(out, w, {eight_digit_text(seven.shown), significant, seven.exponent, decimals, seven.negative});
    return;
  }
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
