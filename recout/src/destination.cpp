#include "destination.hpp"

#include <array>

#include "support/ascii.hpp"

#include "failure.hpp"
#include "platform.hpp"

namespace recout::detail {
namespace {

constexpr std::size_t name_limit = 80;    // bytes of the argument used
constexpr std::size_t answer_limit = 79;  // bytes of a typed answer used
// Bytes of an answer kept beyond the limit: a CR, and the rest of a UTF-8
// character that the limit cuts.
constexpr std::size_t answer_slack = 3;

constexpr std::string_view question =
    "File name missing or blank - please enter file name\r\nUNIT 1? ";

struct reserved_name {
  std::string_view name;
  destination_kind kind;
};

constexpr std::array<reserved_name, 9> reserved_names{{
    {"CON", destination_kind::console},
    {"USER", destination_kind::console},
    {"ERR", destination_kind::error_stream},
    {"PRN", destination_kind::printer},
    {"LPT1", destination_kind::printer},
    {"NUL", destination_kind::discard},
    {"COM1", destination_kind::serial_line},
    {"AUX", destination_kind::serial_line},
    {"LINE", destination_kind::serial_line},
}};

struct command_line {
  bool has_argument = false;
  std::string argument;
};

command_line& invocation() {
  static command_line line;
  return line;
}

// The length of the UTF-8 sequence that `lead` starts, or 0 for a byte that
// starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `text` is UTF-8, its last character possibly cut short. Overlong
// and surrogate forms are let through: the test only has to tell UTF-8
// from the single-byte code pages a name may also be written in.
bool utf8_up_to_its_end(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[at]));
    if (length == 0) return false;
    for (std::size_t k = 1; k < length && at + k < text.size(); ++k) {
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

// One line of standard input, read a byte at a time so that nothing after
// its line end is taken from a pipe or a terminal. Keeps its first
// answer_limit + answer_slack bytes, reads past the rest, and gives the
// answer they make. Returns false at the end of the input before any byte.
bool read_answer(std::string& answer) {
  std::string line;
  std::size_t length = 0;
  for (;;) {
    char c = 0;
    const int got = platform::read_byte(platform::standard_input(), c);
    if (got < 0) fail_on("standard input", "cannot read the file name", -got);
    if (got == 0) {
      if (length == 0) return false;
      break;
    }
    if (c == '\n') break;
    ++length;
    if (line.size() < answer_limit + answer_slack) line += c;
  }
  answer = typed_answer(line, length == line.size());
  return true;
}

std::string ask_for_name() {
  std::string line;
  for (;;) {
    if (const int error = platform::write_all(platform::standard_output(), question); error != 0) {
      fail_on("standard output", "cannot ask for the file name", error, platform::standard_output());
    }
    if (!read_answer(line)) fail(": standard input ended while asking for the file name");
    if (!line.empty()) return platform::typed_name(line);
  }
}

}  // namespace

void keep_command_line(int argc, char** argv) {
  command_line& line = invocation();
  line.has_argument = argc > 1 && argv[1] != nullptr;
  if (line.has_argument) line.argument = platform::first_argument(argc, argv);
}

void keep_destination_name(std::string_view name) {
  command_line& line = invocation();
  line.has_argument = true;
  line.argument = name;
}

std::string_view cut_name(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const std::string_view cut = text.substr(0, limit);
  if (!utf8_up_to_its_end(text)) return cut;
  // Back to the start of the character the cut falls in, if it falls in one.
  std::size_t start = limit;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return text.substr(0, start);
}

std::string_view name_from_argument(std::string_view argument) { return trim_blanks(cut_name(argument, name_limit)); }

std::string_view typed_answer(std::string_view kept, bool whole) {
  if (whole && !kept.empty() && kept.back() == '\r') kept.remove_suffix(1);
  return trim_blanks(cut_name(kept, answer_limit));
}

std::string_view trim_blanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

destination_kind classify_destination(std::string_view name, platform::name_rules rules) {
  const bool windows = rules == platform::name_rules::windows;
  auto separator = [&](char c) { return c == '/' || (windows && c == '\\'); };
  std::size_t start = name.size();
  while (start > 0 && !separator(name[start - 1])) --start;
  std::string_view component = name.substr(start);
  if (windows) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (component.size() >= 2 && letter(component[0]) && component[1] == ':') component.remove_prefix(2);
    if (!component.empty() && component.back() == ':') component.remove_suffix(1);
    while (!component.empty() && (component.back() == ' ' || component.back() == '.')) component.remove_suffix(1);
  }
  const std::size_t period = component.rfind('.');
  std::string_view stem = period == std::string_view::npos ? component : component.substr(0, period);
  if (windows) {
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  }
  for (const reserved_name& reserved : reserved_names) {
    if (support::same_ignoring_case(stem, reserved.name)) return reserved.kind;
  }
  // The system's other serial and printer ports are its devices, not files.
  if (windows && stem.size() == 4 && stem[3] >= '2' && stem[3] <= '9' &&
      (support::same_ignoring_case(stem.substr(0, 3), "COM") || support::same_ignoring_case(stem.substr(0, 3), "LPT"))) {
    return destination_kind::system_device;
  }
  return destination_kind::disk_file;
}

destination choose_destination() {
  const command_line& line = invocation();
  std::string name;
  if (line.has_argument) name = name_from_argument(line.argument);
  if (name.empty()) name = ask_for_name();
  // The system would see only the part before a NUL byte.
  if (name.find('\0') != std::string::npos) fail_about(name, "a file name cannot contain a NUL byte");

  const destination_kind kind = classify_destination(name);
  switch (kind) {
    case destination_kind::printer:
      return {kind, name + " (" + platform::printer_path + ")", platform::printer_path};
    case destination_kind::serial_line:
      return {kind, name + " (" + platform::serial_path + ")", platform::serial_path};
    default:
      return {kind, name, name};
  }
}

}  // namespace recout::detail
