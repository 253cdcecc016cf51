// Report texts are written in code page 866. Sources keep them readable as
// UTF-8 literals; these helpers convert them while compiling, so the bytes
// that reach a record are code page 866 exactly and a character outside the
// code page is a compile-time error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recout {

// A code page 866 text of at most Capacity bytes.
template <std::size_t Capacity>
struct cp866_text {
  char bytes[Capacity]{};
  std::size_t length = 0;

  constexpr std::string_view view() const { return {bytes, length}; }
};

namespace detail {

// Reached only while converting a text that cannot be converted: none is
// defined or constexpr, so compilation stops there, the reason in the name.
void character_has_no_code_page_866_byte();
void not_a_utf8_text_of_code_page_866_characters();
void malformed_utf8();
void text_longer_than_its_width();

// The code page 866 byte of a Unicode code point: ASCII as it is, and the
// Cyrillic letters. Anything else cannot be written and fails compilation.
constexpr char cp866_byte(char32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  if (code >= 0x410 && code <= 0x43F) return static_cast<char>(0x80 + (code - 0x410));  // А..п
  if (code >= 0x440 && code <= 0x44F) return static_cast<char>(0xE0 + (code - 0x440));  // р..я
  if (code == 0x401) return static_cast<char>(0xF0);                                    // Ё
  if (code == 0x451) return static_cast<char>(0xF1);                                    // ё
  character_has_no_code_page_866_byte();
  return 0;
}

// The Unicode code point of a code page 866 byte: the inverse of
// cp866_byte, and U+FFFD for the bytes it never makes.
constexpr char32_t cp866_code_point(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte <= 0xAF) return 0x410 + (byte - 0x80);
  if (byte >= 0xE0 && byte <= 0xEF) return 0x440 + (byte - 0xE0);
  if (byte == 0xF0) return 0x401;
  if (byte == 0xF1) return 0x451;
  return 0xFFFD;
}

template <std::size_t Capacity, std::size_t N>
constexpr cp866_text<Capacity> convert(const char (&utf8)[N]) {
  cp866_text<Capacity> text;
  for (std::size_t at = 0; at + 1 < N;) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    char32_t code = 0;
    std::size_t follow = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      follow = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      follow = 2;
    } else {
      not_a_utf8_text_of_code_page_866_characters();
    }
    for (std::size_t k = 1; k <= follow; ++k) {
      const auto next = static_cast<unsigned char>(utf8[at + k]);
      if ((next & 0xC0) != 0x80) malformed_utf8();
      code = (code << 6) | (next & 0x3F);
    }
    at += follow + 1;
    if (text.length == Capacity) text_longer_than_its_width();
    text.bytes[text.length++] = cp866_byte(code);
  }
  return text;
}

}  // namespace detail

// The code page 866 bytes of a UTF-8 literal.
template <std::size_t N>
consteval cp866_text<N> cp866(const char (&utf8)[N]) {
  return detail::convert<N>(utf8);
}

// The code page 866 bytes of a UTF-8 literal followed by blanks up to
// exactly Width bytes.
template <std::size_t Width, std::size_t N>
consteval cp866_text<Width> cp866_padded(const char (&utf8)[N]) {
  auto text = detail::convert<Width>(utf8);
  while (text.length < Width) text.bytes[text.length++] = ' ';
  return text;
}

// A code page 866 text in UTF-8, for reading a report back.
inline std::string utf8_from_cp866(std::string_view text) {
  std::string out;
  for (const char byte : text) {
    const char32_t code = detail::cp866_code_point(static_cast<unsigned char>(byte));
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace recout
