/*
 * Launches a child process through either the wide or the ANSI Windows call, chosen once for
 * program, command and directory together. Both branches fill their startup record through the
 * same template, so the child is given the same three standard handles either way.
 */
#include "support/process_windows.hpp"

#include "support/names.hpp"

#include <algorithm>

namespace recout::support {
namespace {

// STARTUPINFOW and STARTUPINFOA share these member names, so one body serves both;
// value-initialization zeroes the fields not set here.
template <class Startup>
Startup startup_with(HANDLE input, HANDLE output, HANDLE error) {
  Startup startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  return startup;
}

}  // namespace

bool start_process(const std::string& program, const std::string& command, const std::string& directory,
                   HANDLE input, HANDLE output, HANDLE error, char* environment, DWORD flags,
                   PROCESS_INFORMATION& process) {
  // Wide text when every name is UTF-8 and one goes beyond ASCII.
  const auto ascii = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  };
  std::wstring wide_program;
  std::wstring wide;
  std::wstring wide_directory;
  if (!(ascii(program) && ascii(command) && ascii(directory)) && wide_from_utf8(program, wide_program) &&
      wide_from_utf8(command, wide) && wide_from_utf8(directory, wide_directory)) {
    STARTUPINFOW startup = startup_with<STARTUPINFOW>(input, output, error);
    // CreateProcessW may write into the command line, hence the mutable buffer. The environment
    // block stays ANSI even here, so flags must not include CREATE_UNICODE_ENVIRONMENT when a
    // block is given.
    return CreateProcessW(wide_program.c_str(), wide.data(), nullptr, nullptr, TRUE, flags, environment,
                          directory.empty() ? nullptr : wide_directory.c_str(), &startup, &process) != 0;
  }
  std::string line = command;
  STARTUPINFOA startup = startup_with<STARTUPINFOA>(input, output, error);
  return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, environment,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process) != 0;
}

}  // namespace recout::support
