// Reading a decimal number written by a person or by one of the tools.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace recout::support {

// `text` as a finite double when all of it is one number strtod reads
// (digits, a period, an exponent; at most 64 bytes); false otherwise. A
// value too small for a double reads as what strtod makes of it.
inline bool finite_number(std::string_view text, double& value) {
  if (text.empty() || text.size() > 64) return false;
  if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
  const std::string copy(text);
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

}  // namespace recout::support

// The project's own code names these pieces support::; their symbols are
// recout's, so that no program that links the library meets them.
namespace support = recout::support;
