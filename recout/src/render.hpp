// The renderers as they write into a record: straight into its bytes, with
// no string of their own. The free form and the usual fixed-point field
// are inline, since the records take them for every real; the fixed-point
// field's rarer paths and the integer field are in render.cpp.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "digits.hpp"
#include "recout/arithmetic.hpp"

namespace recout::detail {

// The longest free-form text of a real: "-9999999.000000". A free-form
// text is written into room for this many bytes.
inline constexpr std::size_t free_form_capacity = 15;

// The significant digits that every printed real shows at most.
inline constexpr int significant = 7;

// "00" to "99": the exponent's two digits in one copy.
inline constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// The eight digits of n < 10^8, leading zeros included, as the bytes of
// one word, the first digit in its lowest byte: the number split into
// halves, quarters and digits side by side within the word, each split a
// multiplication by a reciprocal that is exact over its range (10486 / 2^20
// for a hundredth below 10^4, 103 / 2^10 for a tenth below 100).
constexpr std::uint64_t eight_digit_text(std::uint32_t n) {
  std::uint64_t v = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
  std::uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007FU;
  v = q | ((v - q * 100) << 16);
  q = ((v * 103) >> 10) & 0x000F000F000F000FU;
  v = q | ((v - q * 10) << 8);
  return v | 0x3030303030303030U;
}

// Stores the eight bytes of `word` at `out`, its lowest byte first.
RECOUT_ALWAYS_INLINE void put_word(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t reversed = 0;
    for (int k = 0; k < 8; ++k) reversed |= ((word >> (8 * k)) & 0xFFU) << (8 * (7 - k));
    word = reversed;
  }
  std::memcpy(out, &word, sizeof word);
}

// A value's seven significant digits as every printed real starts from
// them: its leading 16 digits rounded half up, then rounded half up to
// seven.
struct seven_digits {
  std::uint32_t shown;  // in [10^6, 10^7); 0 for zero
  int exponent;         // of 0.d1d2... x 10^exponent, after the rounding
  int exponent16;       // the same after the first rounding alone
  bool negative;        // never for zero
};

RECOUT_ALWAYS_INLINE seven_digits seven_digits_of(float value) {
  checked(value);
  const digit_product product = leading_product(value);
  // The two roundings in one division. Of seventeen digits x, the first
  // rounding keeps y = floor((x + 5) / 10) and the second
  // floor((y + 5 x 10^8) / 10^9). Since y + 5 x 10^8 is
  // floor((x + 5 + 5 x 10^9) / 10), and floor(floor(w / a) / b) is
  // floor(w / (a b)) for every whole w >= 0 and whole a, b > 0 (the
  // quotient by a b is the quotient by b of the quotient by a), the two
  // are floor((x + 5 + 5 x 10^9) / 10^10), one division. Of eighteen
  // digits the first rounding is by 100 and the same gives
  // floor((x + 50 + 5 x 10^10) / 10^11). A carry out of the first digit
  // leaves 10^7, which is 10^6 one place up.
  const bool eighteen = product.x >= power_of_ten(17);
  const std::uint64_t shown = eighteen ? (product.x + 5 * power_of_ten(10) + 50) / power_of_ten(11)
                                       : (product.x + 5 * power_of_ten(9) + 5) / power_of_ten(10);
  const bool carried = shown == power_of_ten(significant);
  const bool carried16 = eighteen ? product.x + 50 >= power_of_ten(18) : product.x + 5 >= power_of_ten(17);
  const int exponent = product.estimate + (eighteen ? 1 : 0);
  seven_digits d{};
  d.shown = static_cast<std::uint32_t>(carried ? power_of_ten(significant - 1) : shown);
  d.exponent = exponent + (carried ? 1 : 0);
  d.exponent16 = exponent + (carried16 ? 1 : 0);
  d.negative = product.x != 0 && (bits_of(value) >> 31) != 0;
  return d;
}

// The free-form text of a value, in two steps for a record that places the
// text by its length before it is written: what the text shows, and its
// length.
struct free_form_text {
  std::uint32_t shown;  // the seven significant digits; 0 for zero
  int exponent;         // of 0.d1d2... x 10^exponent, after the rounding; 1 for zero
  bool negative;
  bool fixed_form;      // ddd.dddddd rather than d.ddddddE+xx
  std::size_t length;
};

RECOUT_ALWAYS_INLINE free_form_text free_form_of(float value) {
  const seven_digits d = seven_digits_of(value);
  const bool zero = d.shown == 0;
  free_form_text t{};
  t.shown = d.shown;
  t.exponent = zero ? 1 : d.exponent;
  t.negative = d.negative;
  // The form follows the exponent of the sixteen digits, before the
  // seventh rounds: a value just below 1 rounds to "1.000000E+00".
  t.fixed_form = !zero && d.exponent16 >= 1 && d.exponent16 <= significant;
  // The sign, then `exponent` integer digits, the period and six decimals,
  // or "d.ddddddE+xx".
  t.length = (t.negative ? 1U : 0U) + (t.fixed_form ? static_cast<std::size_t>(t.exponent) + 7 : 12);
  return t;
}

// Writes the text's `length` bytes at `out`, and nothing past them. The
// choices fall on each value as often one way as the other, so they are
// made by arithmetic rather than by branches: the sign is written and
// stepped over only when there is one.
RECOUT_ALWAYS_INLINE void put_free_form_text(char* out, const free_form_text& t) {
  *out = '-';
  char* p = out + (t.negative ? 1 : 0);
  const std::uint64_t text = eight_digit_text(t.shown);  // "0" and the seven digits
  if (t.fixed_form) {
    // `exponent` (1 to 7) integer digits, the period, six decimals: the
    // seven digits and a zero, then from the last integer digit on the
    // period and the digits that follow it, zeros past the seventh.
    const int e = t.exponent;
    const std::uint64_t digits = (text >> 8) | (std::uint64_t{'0'} << 56);
    const std::uint64_t zeros = 0x3030303030303030U;
    const std::uint64_t after = (digits >> (8 * e)) | (zeros << (64 - 8 * e));
    put_word(p, digits);
    put_word(p + e - 1, ((digits >> (8 * (e - 1))) & 0xFFU) | (std::uint64_t{'.'} << 8) | (after << 16));
    return;
  }
  // "d.dddddd": the first digit over the leading zero, the period after it.
  put_word(p, (text & ~std::uint64_t{0xFFFF}) | ((text >> 8) & 0xFFU) | (std::uint64_t{'.'} << 8));
  const int power = t.exponent - 1;
  const int magnitude = power < 0 ? -power : power;
  p[8] = 'E';
  p[9] = static_cast<char>('+' + (power < 0 ? 2 : 0));  // '+' or '-'
  std::memcpy(p + 10, digit_pairs.data() + 2 * magnitude, 2);
}

// What a field shows, apart from where it stands.
struct shown_field {
  std::uint64_t kept_text;  // eight digits, the kept ones last
  int kept_count;           // 0 to 7
  int exponent;             // of 0.d1d2... x 10^exponent, after the rounding
  int decimals;
  bool minus;
};

// A field of asterisks: one that its value does not fit.
inline void put_stars(char* out, std::size_t w) {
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
RECOUT_ALWAYS_INLINE void put_short_field(char* out, std::size_t w, std::size_t length, int exponent,
                                          std::uint64_t first, bool minus) {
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

// A field of any other width, digit by digit; `length` (at most the width)
// is the text's.
void put_long_field(char* out, std::size_t w, std::size_t length, const shown_field& f);

// Writes the field: its blanks, the sign, the integer digits, the period
// and the decimals, or asterisks when they do not fit.
RECOUT_ALWAYS_INLINE void put_digits(char* out, std::size_t w, const shown_field& f) {
  const int integer_digits = f.exponent > 0 ? f.exponent : 0;
  const std::size_t length = (f.minus ? 1U : 0U) + static_cast<std::size_t>(integer_digits) + 1 +
                             static_cast<std::size_t>(f.decimals);
  if (length > w) {
    put_stars(out, w);
    return;
  }
  if (w >= 8 && w <= 16 && integer_digits <= 7 && -f.exponent <= 6) {
    // The shown digits' first eight: the kept ones, then zeros.
    constexpr std::uint64_t zeros = 0x3030303030303030U;
    const std::uint64_t first =
        f.kept_count == 0 ? zeros : f.kept_text >> (8 * (8 - f.kept_count)) | zeros << (8 * f.kept_count);
    put_short_field(out, w, length, f.exponent, first, f.minus);
    return;
  }
  put_long_field(out, w, length, f);
}

// A field that shows fewer than seven digits, or none.
void put_fixed_few_digits(char* out, float value, int width, int decimals);

// Writes the `width` bytes of a fixed-point field at `out`. The width and
// the count of decimals lie within 0 to max_columns. The usual field is
// made inline, in the record that holds it, as a free-form real is.
RECOUT_ALWAYS_INLINE void put_fixed(char* out, float value, int width, int decimals) {
  const auto w = static_cast<std::size_t>(width);
  // The usual field shows all seven digits, and takes them as the free
  // form does.
  if (const seven_digits seven = seven_digits_of(value);
      seven.shown != 0 && seven.exponent16 + decimals >= significant) {
    put_digits(out, w, {eight_digit_text(seven.shown), significant, seven.exponent, decimals, seven.negative});
    return;
  }
  put_fixed_few_digits(out, value, width, decimals);
}

// Writes the `width` bytes of an integer field at `out`: the integer
// right-justified, a '-' before a negative one's digits, or `width`
// asterisks when its sign and digits do not fit. The width lies within 0
// to max_columns.
void put_integer(char* out, std::size_t width, bool negative, std::uint64_t magnitude);

}  // namespace recout::detail
