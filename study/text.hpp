// Small pieces of the study tools' sentences.
#pragma once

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

// A value of the CSV: 17 significant digits.
inline std::string number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

}  // namespace study
