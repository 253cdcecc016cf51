// Small pieces of the study tools' sentences.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/float_chars.hpp"

namespace study {

// "a", "a and b", "a, b and c"
inline std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += k + 1 == items.size() ? " and " : ", ";
    text += items[k];
  }
  return text;
}

// The shortest decimal that reads back as the stored value.
inline std::string stored(float value) { return support::float_text(value, std::chars_format::general); }

// `value` by one printf conversion of a double, such as "%.17g" or
// "%-+14.3e": of the double nearest it where that double is a normal
// number or the value is zero, as the tools print their values; of the
// value itself, with the same conversion of a long double, where it lies
// beyond a double's range, above it (where the double would be inf) or
// below it (where the double would lose its digits or be 0).
inline std::string formatted(const char* conversion, long double value) {
  char text[64];
  const auto near = static_cast<double>(value);
  if (value == 0 || std::isnormal(near) || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, conversion, near);
  } else {
    std::string wide(conversion);
    wide.insert(wide.size() - 1, "L");
    std::snprintf(text, sizeof text, wide.c_str(), value);
  }
  return text;
}

// A value of the CSV: 17 significant digits.
inline std::string number(long double value) { return formatted("%.17g", value); }

}  // namespace study
