#include "support/process_windows.hpp"

#include <algorithm>

namespace recout::support {
namespace {

// `text` as wide text, or empty when it is not UTF-8.
std::wstring wide_from_utf8(const std::string& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), size);
  return out;
}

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
  const bool ascii = std::all_of(command.begin(), command.end(), [](char c) { return (c & 0x80) == 0; });
  std::wstring wide = ascii ? std::wstring() : wide_from_utf8(command);
  if (!wide.empty()) {
    const std::wstring wide_program = wide_from_utf8(program);
    const std::wstring wide_directory = wide_from_utf8(directory);
    STARTUPINFOW startup = startup_with<STARTUPINFOW>(input, output, error);
    return CreateProcessW(wide_program.c_str(), wide.data(), nullptr, nullptr, TRUE, flags, environment,
                          directory.empty() ? nullptr : wide_directory.c_str(), &startup, &process) != 0;
  }
  std::string line = command;
  STARTUPINFOA startup = startup_with<STARTUPINFOA>(input, output, error);
  return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, environment,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process) != 0;
}

}  // namespace recout::support
