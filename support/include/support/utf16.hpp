// UTF-8 text turned into UTF-16 as it arrives, for the wide console calls
// of Windows: the project's tools write UTF-8, and a console shows every
// character as it is only when it is given wide text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recout::support {

// Decodes UTF-8 written in pieces. A character cut between two pieces is
// held back until the rest of it arrives. What is not UTF-8 becomes U+FFFD,
// one for each maximal subpart of a sequence, as the Unicode Standard
// recommends: a byte that cannot begin a character (80 to C1, F5 to FF), a
// sequence cut short by a byte that cannot continue it (that byte then
// begins afresh), an overlong form, a surrogate (ED A0 to ED BF) and
// anything beyond U+10FFFF are each refused at the first byte that shows
// it. Characters beyond U+FFFF become surrogate pairs.
class utf16_decoder {
 public:
  // Appends the UTF-16 of `bytes` to `out` (std::u16string, or
  // std::wstring where wchar_t is 16 bits), holding back a character that
  // `bytes` leaves unfinished.
  template <class Wide>
  void decode(std::string_view bytes, Wide& out) {
    for (const char c : bytes) take(static_cast<unsigned char>(c), out);
  }

  // The text has ended: a character held back is cut short, U+FFFD.
  template <class Wide>
  void finish(Wide& out) {
    if (needed_ > 0) out.push_back(replacement);
    needed_ = 0;
  }

  // Whether the end of a character is awaited.
  bool holding() const { return needed_ > 0; }

 private:
  static constexpr char16_t replacement = 0xFFFD;

  template <class Wide>
  void take(unsigned char byte, Wide& out) {
    if (needed_ > 0) {
      if (byte >= low_ && byte <= high_) {
        code_ = code_ << 6 | (byte & 0x3FU);
        low_ = 0x80;
        high_ = 0xBF;
        if (--needed_ == 0) put(code_, out);
        return;
      }
      // The sequence so far was all there was of it.
      out.push_back(replacement);
      needed_ = 0;
    }
    low_ = 0x80;
    high_ = 0xBF;
    if (byte < 0x80) {
      out.push_back(static_cast<typename Wide::value_type>(byte));
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      start(byte & 0x1FU, 1);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      start(byte & 0x0FU, 2);
      if (byte == 0xE0) low_ = 0xA0;   // no overlong form
      if (byte == 0xED) high_ = 0x9F;  // no surrogate
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      start(byte & 0x07U, 3);
      if (byte == 0xF0) low_ = 0x90;   // no overlong form
      if (byte == 0xF4) high_ = 0x8F;  // nothing beyond U+10FFFF
    } else {
      out.push_back(replacement);
    }
  }

  void start(char32_t bits, int continuations) {
    code_ = bits;
    needed_ = continuations;
  }

  template <class Wide>
  static void put(char32_t code, Wide& out) {
    using unit = typename Wide::value_type;
    if (code < 0x10000) {
      out.push_back(static_cast<unit>(code));
    } else {
      code -= 0x10000;
      out.push_back(static_cast<unit>(0xD800 + (code >> 10)));
      out.push_back(static_cast<unit>(0xDC00 + (code & 0x3FF)));
    }
  }

  char32_t code_ = 0;
  int needed_ = 0;                // continuation bytes still to come
  unsigned char low_ = 0x80;      // the range of the next one
  unsigned char high_ = 0xBF;
};

// The length of the first piece of `text` to write in one call that takes
// at most `limit` units (at least 2): all of it when it fits, and never a
// piece that ends between the two halves of a surrogate pair.
template <class Unit>
std::size_t first_piece(std::basic_string_view<Unit> text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  const auto last = static_cast<char16_t>(text[limit - 1]);
  return last >= 0xD800 && last <= 0xDBFF ? limit - 1 : limit;
}

}  // namespace recout::support

namespace support = recout::support;
