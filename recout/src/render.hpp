// The renderers as they write into a record: straight into its bytes, with
// no string of their own.
#pragma once

#include <cstddef>

namespace recout::detail {

// The longest free-form text of a real: "-9999999.000000".
inline constexpr std::size_t free_form_capacity = 15;

// Writes the free-form text of `value` at `out`, which has room for
// free_form_capacity bytes; returns its length.
std::size_t put_free_form(char* out, float value);

// Writes the `width` bytes of a fixed-point field at `out`. The width and
// the count of decimals lie within 0 to max_columns.
void put_fixed(char* out, float value, int width, int decimals);

}  // namespace recout::detail
