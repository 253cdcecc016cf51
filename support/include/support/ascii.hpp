// Comparing names the way the system's reserved names and suffixes are
// compared: in any letter case of the ASCII letters.
#pragma once

#include <cstddef>
#include <string_view>

namespace support {

inline bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (upper(a[k]) != upper(b[k])) return false;
  }
  return true;
}

}  // namespace support
