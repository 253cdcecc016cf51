// The destination's name from the fuzzer's bytes, given as an argument and
// typed as an answer, and the device-or-file decision on it by the POSIX and
// the Windows rules; the message form of the name too. The checks are the
// properties the rules promise, not the rules again:
// - a name is a run of the bytes given, within its limit, without blanks
//   around it, and does not end inside a UTF-8 character of a UTF-8 text;
// - the decision ignores the letters' case and a directory before the name,
//   a device needs a reserved name among the bytes, and on Windows a period
//   or blank at the end changes nothing;
// - the message form holds no control byte.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "destination.hpp"
#include "fuzz.hpp"
#include "platform.hpp"
#include "recout/printable.hpp"

namespace {

using recout::detail::classify_destination;
using recout::detail::destination_kind;
using recout::detail::platform::name_rules;

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The bytes of the UTF-8 sequence a byte starts, from its leading one bits;
// 0 for a continuation byte and for the leads no character takes (C0, C1,
// F5 to FF).
std::size_t sequence_length(unsigned char lead) {
  const int ones = std::countl_one(lead);
  if (ones == 1 || ones > 4 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4) return 0;
  return ones == 0 ? 1 : static_cast<std::size_t>(ones);
}

// Whether every sequence of `text` is whole and well formed in shape; with
// `cut_end`, the last one may stop short.
bool utf8(std::string_view text, bool cut_end) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[at]));
    if (length == 0) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (at + k == text.size()) return cut_end;
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

std::string shown(std::string_view text) { return "\"" + recout::printable(text) + "\""; }

void check_name(std::string_view given, std::string_view name, std::size_t limit, const char* how) {
  const std::string what = std::string(how) + " " + shown(given) + " gave " + shown(name);
  if (name.size() > limit) testkit::fuzz_finding(what + ": longer than " + std::to_string(limit) + " bytes");
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) testkit::fuzz_finding(what + ": blanks around it");
  if (given.substr(0, limit).find(name) == std::string_view::npos) {
    testkit::fuzz_finding(what + ": not a run of the first " + std::to_string(limit) + " bytes");
  }
  // A UTF-8 text is cut between characters; any other text at the limit
  // itself.
  if (given.size() > limit && utf8(given, true) && !utf8(name, false)) {
    testkit::fuzz_finding(what + ": cut inside a character");
  }
  if (given.size() > limit && !utf8(given, true) && name != recout::detail::trim_blanks(given.substr(0, limit))) {
    testkit::fuzz_finding(what + ": a text that is not UTF-8 cut elsewhere than at the limit");
  }
}

void check_decision(std::string_view name, name_rules rules) {
  const destination_kind kind = classify_destination(name, rules);
  const bool windows = rules == name_rules::windows;
  const std::string what = std::string(windows ? "by the Windows rules " : "by the POSIX rules ") + shown(name);
  if (classify_destination(upper(name), rules) != kind || classify_destination(lower(name), rules) != kind) {
    testkit::fuzz_finding(what + ": the decision depends on the letters' case");
  }
  if (classify_destination(std::string(windows ? "dir\\" : "dir/") + std::string(name), rules) != kind) {
    testkit::fuzz_finding(what + ": a directory before the name changes the decision");
  }
  if (kind == destination_kind::system_device) {
    // COM2 to COM9 and LPT2 to LPT9, by the Windows rules alone.
    const std::string u = upper(name);
    bool port = false;
    for (const char* prefix : {"COM", "LPT"}) {
      for (std::size_t at = u.find(prefix); at != std::string::npos; at = u.find(prefix, at + 1)) {
        port = port || (at + 3 < u.size() && u[at + 3] >= '2' && u[at + 3] <= '9');
      }
    }
    if (!windows || !port) testkit::fuzz_finding(what + ": a system device that is not a numbered port");
  } else if (kind != destination_kind::disk_file) {
    const std::string u = upper(name);
    bool reserved = false;
    for (const char* device : {"CON", "USER", "ERR", "PRN", "LPT1", "NUL", "COM1", "AUX", "LINE"}) {
      reserved = reserved || u.find(device) != std::string::npos;
    }
    if (!reserved) testkit::fuzz_finding(what + ": a device without a reserved name");
  }
  // A trailing colon is taken off before trailing periods and blanks.
  if (windows && !name.empty() && name.back() != ':') {
    for (const char* end : {".", " ", ". "}) {
      if (classify_destination(std::string(name) + end, rules) != kind) {
        testkit::fuzz_finding(what + ": a trailing \"" + end + "\" changes the decision");
      }
    }
  }
}

void check_message(std::string_view name) {
  for (const char c : recout::printable(name)) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) testkit::fuzz_finding("the message form of a name holds the byte " + std::to_string(b));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view given(reinterpret_cast<const char*>(data), size);
  const std::string_view argument_name = recout::detail::name_from_argument(given);
  check_name(given, argument_name, 80, "the argument");
  // The console keeps a line's first 82 bytes.
  const std::string_view line = given.substr(0, given.find('\n'));
  const std::string_view kept = line.substr(0, 82);
  const std::string_view answer = recout::detail::typed_answer(kept, kept.size() == line.size());
  // The CR of a CR LF line end, when the line is kept whole, is the line's,
  // not the name's: the name is cut from what stands before it.
  std::string_view typed = kept;
  if (kept.size() == line.size() && !typed.empty() && typed.back() == '\r') typed.remove_suffix(1);
  check_name(typed, answer, 79, "the answer");
  for (const std::string_view name : {argument_name, answer}) {
    check_decision(name, name_rules::posix);
    check_decision(name, name_rules::windows);
    check_message(name);
  }
  return 0;
}
