#include "failure.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

#include "platform.hpp"
#include "recout/printable.hpp"
#include "recout/recout.hpp"
#include "support/ascii.hpp"

namespace recout::detail {
namespace {

std::string& program_name() {
  static std::string name = "recout";
  return name;
}

}  // namespace

void set_program_name(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !platform::is_path_separator(path[start - 1])) --start;
  std::string_view name = path.substr(start);
  // "PROBE.EXE" is as much the program's file name as "probe.exe".
  const std::string_view suffix = platform::executable_suffix();
  if (name.size() > suffix.size() && support::same_ignoring_case(name.substr(name.size() - suffix.size()), suffix)) {
    name.remove_suffix(suffix.size());
  }
  if (!name.empty()) program_name() = recout::printable(name);
}

std::string quoted(std::string_view name) { return '"' + recout::printable(name) + '"'; }

void write_out_c_streams(int failing) {
  if (failing == platform::standard_output()) {
#if defined(__GLIBC__)
    __fpurge(stdout);
#else
    return;  // flushing every stream would write standard output's buffer too
#endif
  }
  std::fflush(nullptr);
}

void fail(std::string_view what, int failing) {
  std::string message = program_name() + ": unit 1";
  message += what;
  message += '\n';
  // The message first: writing out the program's C streams may meet a
  // broken pipe, whose SIGPIPE would end the run before it. Nothing more
  // can be reported if this write fails.
  (void)platform::write_all(platform::standard_error(), message);
  write_out_c_streams(failing);
  std::_Exit(1);
}

void fail_at_once(std::string_view what) {
  char message[256];
  std::size_t size = 0;
  auto add = [&](std::string_view text) {
    text = text.substr(0, sizeof message - 1 - size);
    std::memcpy(message + size, text.data(), text.size());
    size += text.size();
  };
  add(program_name());
  add(": unit 1");
  add(what);
  message[size++] = '\n';
  (void)platform::write_all(platform::standard_error(), std::string_view(message, size));
  std::_Exit(1);
}

void fail_on(std::string_view destination, std::string_view operation, int error, int failing) {
  fail(" " + quoted(destination) + ": " + std::string(operation) + ": " + platform::reason(error), failing);
}

void refuse_without_exceptions(const char* why) {
  (void)platform::write_all(platform::standard_error(), program_name() + ": " + why + "\n");
  // As an uncaught exception would: the records before it are written out.
  std::terminate();
}

void fail_about(std::string_view destination, std::string_view problem) {
  fail(" " + quoted(destination) + ": " + std::string(problem));
}

}  // namespace recout::detail
