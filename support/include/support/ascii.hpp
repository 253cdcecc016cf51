// Comparing names the way the system's reserved names and suffixes are
// compared: in any letter case of the ASCII letters.
#pragma once

#include <cstddef>
#include <string_view>

namespace recout::support {

inline bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (upper(a[k]) != upper(b[k])) return false;
  }
  return true;
}

}  // namespace recout::support

// The project's own code names these pieces support::; their symbols are
// recout's, so that no program that links the library meets them.
namespace support = recout::support;
