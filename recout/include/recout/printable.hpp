// Texts quoted in messages keep to one line: control characters are
// escaped (\n, \r, \t, \x1b), so that nothing in a name or a line reaches
// the terminal as a control sequence or forges a message line.
#pragma once

#include "recout/cxx20.hpp"

#include <string>
#include <string_view>

namespace recout {

inline std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace recout
