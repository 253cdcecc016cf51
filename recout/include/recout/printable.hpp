// Texts quoted in messages keep to one line: control characters are
// escaped (\n, \r, \t, \x1b, and the C1 controls U+0080 to U+009F, which a
// UTF-8 terminal takes as controls too, as \u009b), so that nothing in a
// name or a line reaches the terminal as a control sequence or forges a
// message line.
#pragma once

#include "recout/cxx20.hpp"

#include <string>
#include <string_view>

namespace recout {

inline std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    const auto byte = static_cast<unsigned char>(c);
    const auto next = k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : 0U;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\u00";
      out += hex[next >> 4];
      out += hex[next & 0xF];
      ++k;
    } else if (c == '\n') {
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
