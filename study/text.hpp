// Small pieces of the study tools' sentences.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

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
inline std::string stored(float value) {
  char text[32];
  *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general).ptr = '\0';
  return text;
}

// A value of the CSV: 17 significant digits.
inline std::string number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

}  // namespace study
