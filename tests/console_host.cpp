// console_host PAGE COMMAND...: runs COMMAND on the console this process
// was started on, as a user at that console would, after setting the
// console's output code page to PAGE: its standard output and error are
// the console, its standard input NUL. Ends with the command's status, or
// 125 when it could not be run. The tests start it on a console of their
// own to see what the tools show there.
//
// COMMAND is the rest of this process's command line as it stands, after
// the program's name (in double quotes) and PAGE.
#include <windows.h>

#include <cwchar>
#include <string>

int main() {
  const std::wstring line = GetCommandLineW();
  // "console_host.exe" PAGE COMMAND...
  std::size_t at = line.find(L'"', 1);
  if (line.empty() || line[0] != L'"' || at == std::wstring::npos) return 125;
  at = line.find_first_not_of(L' ', at + 1);
  if (at == std::wstring::npos) return 125;
  const std::size_t page_end = line.find(L' ', at);
  if (page_end == std::wstring::npos) return 125;
  const unsigned page = static_cast<unsigned>(std::wcstoul(line.substr(at, page_end - at).c_str(), nullptr, 10));
  std::wstring command = line.substr(page_end + 1);
  if (page == 0 || !SetConsoleOutputCP(page)) return 125;

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, OPEN_EXISTING, 0, nullptr);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                               0, nullptr);
  if (console == INVALID_HANDLE_VALUE || nothing == INVALID_HANDLE_VALUE) return 125;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = console;
  startup.hStdError = console;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    return 125;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
