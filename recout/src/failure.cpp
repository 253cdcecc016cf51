#include "failure.hpp"

#include <cstdlib>

#include "platform.hpp"

namespace recout::detail {
namespace {

std::string& program_name() {
  static std::string name = "recout";
  return name;
}

std::string escaped(std::string_view text) {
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

}  // namespace

void set_program_name(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !platform::is_path_separator(path[start - 1])) --start;
  std::string_view name = path.substr(start);
  const std::string_view suffix = platform::executable_suffix();
  if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
    name.remove_suffix(suffix.size());
  }
  if (!name.empty()) program_name() = escaped(name);
}

std::string quoted(std::string_view name) { return '"' + escaped(name) + '"'; }

void fail(std::string_view what) {
  std::string message = program_name() + ": unit 1";
  message += what;
  message += '\n';
  // Nothing more can be reported if this write fails.
  (void)platform::write_all(platform::standard_error(), message);
  std::_Exit(1);
}

void fail_on(std::string_view destination, std::string_view operation, int error) {
  fail(" " + quoted(destination) + ": " + std::string(operation) + ": " + platform::reason(error));
}

void fail_about(std::string_view destination, std::string_view problem) {
  fail(" " + quoted(destination) + ": " + std::string(problem));
}

}  // namespace recout::detail
