// Report texts are written in code page 866. Sources keep them readable as
// UTF-8 literals; these helpers convert them while compiling, so the bytes
// that reach a record are code page 866 exactly and a character outside the
// code page is a compile-time error.
#pragma once

#include "recout/cxx20.hpp"

#include <cstddef>
#include <optional>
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

// The Unicode code points of the bytes 0x80 to 0xFF: the Cyrillic
// letters, the box-drawing and block characters, and the few signs of the
// last row (° ∙ · √ № ¤ ■ and the no-break space). The bytes below 0x80 are
// ASCII.
inline constexpr char16_t upper_half[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0x80 А..З
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0x88 И..П
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0x90 Р..Ч
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0x98 Ш..Я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xA0 а..з
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xA8 и..п
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0 ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8 ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0 └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8 ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0 ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8 ╪┘┌█▄▌▐▀
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xE0 р..ч
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xE8 ш..я
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // 0xF0 ЁёЄєЇїЎў
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // 0xF8 °∙·√№¤■ and NBSP
};

// The code page 866 byte of a Unicode code point, or -1 for a character
// outside the code page.
constexpr int byte_of(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  for (int k = 0; k < 128; ++k) {
    if (upper_half[k] == code) return 0x80 + k;
  }
  return -1;
}

// The code page 866 byte of a Unicode code point. A character outside the
// code page cannot be written and fails compilation.
constexpr char cp866_byte(char32_t code) {
  const int byte = byte_of(code);
  if (byte < 0) character_has_no_code_page_866_byte();
  return static_cast<char>(byte);
}

// The Unicode code point of a code page 866 byte: the inverse of
// cp866_byte.
constexpr char32_t cp866_code_point(unsigned char byte) { return byte < 0x80 ? byte : upper_half[byte - 0x80]; }

enum class decoded { character, beyond_three_bytes, malformed };

// The code point that starts at `at` of a UTF-8 text, `at` moved past it.
// Code page 866 has no character beyond three UTF-8 bytes; a sequence cut
// short, a follower without its lead and an overlong form are malformed.
constexpr decoded next_code_point(std::string_view utf8, std::size_t& at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  std::size_t follow = 0;
  code = lead;
  if (lead >= 0x80) {
    if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      follow = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      follow = 2;
    } else {
      return (lead & 0xC0) == 0x80 ? decoded::malformed : decoded::beyond_three_bytes;
    }
  }
  if (utf8.size() - at <= follow) return decoded::malformed;
  for (std::size_t k = 1; k <= follow; ++k) {
    const auto next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) return decoded::malformed;
    code = (code << 6) | (next & 0x3F);
  }
  if ((follow == 1 && code < 0x80) || (follow == 2 && code < 0x800)) return decoded::malformed;
  at += follow + 1;
  return decoded::character;
}

template <std::size_t Capacity, std::size_t N>
constexpr cp866_text<Capacity> convert(const char (&literal)[N]) {
  const std::string_view utf8(literal, N - 1);
  cp866_text<Capacity> text;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code = 0;
    const decoded got = next_code_point(utf8, at, code);
    if (got == decoded::beyond_three_bytes) not_a_utf8_text_of_code_page_866_characters();
    if (got == decoded::malformed) malformed_utf8();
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

// The code page 866 bytes of a UTF-8 text made at run time, or nothing
// when the text is not UTF-8 or holds a character outside the code page.
inline std::optional<std::string> cp866_from_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code = 0;
    if (detail::next_code_point(utf8, at, code) != detail::decoded::character) return std::nullopt;
    const int byte = detail::byte_of(code);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

// A code page 866 text in UTF-8, for reading a report back: every byte
// has its character.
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
