// The renderers as they write into a record: straight into its bytes, with
// no string of their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recout::detail {

// The longest free-form text of a real: "-9999999.000000".
inline constexpr std::size_t free_form_capacity = 15;

// Writes the free-form text of `value` at `out`, which has room for
// free_form_capacity bytes; returns its length.
std::size_t put_free_form(char* out, float value);

// The same in two steps, for a record that places the text by its length
// before it is written: what the text shows, and its length.
struct free_form_text {
  std::uint32_t shown;  // the seven significant digits; 0 for zero
  int exponent;         // of 0.d1d2... x 10^exponent, after the rounding
  bool negative;
  bool fixed_form;      // ddd.dddddd rather than d.ddddddE+xx
  std::size_t length;
};
free_form_text free_form_of(float value);
// Writes the text's `length` bytes at `out`.
void put_free_form_text(char* out, const free_form_text& text);

// Writes the `width` bytes of a fixed-point field at `out`. The width and
// the count of decimals lie within 0 to max_columns.
void put_fixed(char* out, float value, int width, int decimals);

}  // namespace recout::detail
