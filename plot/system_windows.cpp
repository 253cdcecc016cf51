// recout-plot's system unit on Windows: the C run-time's low-level I/O,
// which sets errno, and CreateProcess for gnuplot.
#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "support/names.hpp"
#include "support/process_windows.hpp"
#include "system.hpp"

namespace plot::system {
namespace {

// Files go through the C run-time in binary mode with descriptors that children do not inherit,
// and failures come back as errno numbers, negated where a descriptor or count is expected. Unique
// names are made by filling the pattern with random characters and trying again while the name is
// taken. run() starts the child with its streams redirected and waits for it, sharing the child's
// handle and the callback with a console handler through two globals. That handler stops the
// child, calls the callback and ends this process.
int open_file(const std::string& path, int flags) {
  return support::open_file(path, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// A name in UTF-8 as wide text, or as it is when it is not UTF-8.
std::wstring wide_name(const std::string& name) { return support::path_of(name).native(); }

// Replaces the trailing XXXXXX of `pattern` with random letters and digits.
void fill_pattern(std::string& pattern, std::mt19937& random) {
  // The 36 characters match the remainder taken below. The last six places are overwritten
  // whatever they hold, so a pattern already filled can be filled again; it must be at least six
  // long.
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t k = pattern.size() - 6; k < pattern.size(); ++k) pattern[k] = letters[random() % 36];
}

std::mt19937& generator() {
  // Seeded once per process and kept, so each further attempt draws a new name instead of
  // repeating the last.
  static std::mt19937 random(std::random_device{}() ^ GetCurrentProcessId());
  return random;
}

}  // namespace

int open_for_reading(const std::string& path) {
  const int fd = open_file(path, _O_RDONLY);
  if (fd < 0) return fd;
  struct _stat64 status {};
  // A directory that could be opened is turned away here with EISDIR, before anyone reads from it.
  if (_fstat64(fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR) {
    _close(fd);
    return -EISDIR;
  }
  return fd;
}

long read_some(int fd, char* buffer, std::size_t size) {
  // _read returns its count as an int, so a request is capped at 1 GiB to keep the count positive.
  // A caller that wants more has to call again.
  const int n = _read(fd, buffer, static_cast<unsigned>(size > 0x40000000U ? 0x40000000U : size));
  return n >= 0 ? n : -errno;
}

int create_file(const std::string& path) { return open_file(path, _O_WRONLY | _O_CREAT | _O_TRUNC); }

int create_unique_file(std::string& pattern) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fill_pattern(pattern, generator());
    // _O_EXCL makes the call fail when the name exists, so checking and creating are one step and
    // no existing file is overwritten.
    const int fd = open_file(pattern, _O_WRONLY | _O_CREAT | _O_EXCL);
    // Only a taken name is worth another try; a descriptor or any other error goes straight back.
    if (fd != -EEXIST) return fd;
  }
  return -EEXIST;
}

int finish_file(int fd) {
  const int error = _commit(fd) == 0 ? 0 : errno;
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

int close_file(int fd) { return _close(fd) == 0 ? 0 : errno; }

int make_unique_directory(std::string& pattern) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fill_pattern(pattern, generator());
    // On success `pattern` holds the name of the directory just made, for the caller to use.
    if (_wmkdir(wide_name(pattern).c_str()) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int replace_file(const std::string& from, const std::string& to) {
  // MOVEFILE_WRITE_THROUGH holds the call back until the move has reached the disk.
  if (MoveFileExW(wide_name(from).c_str(), wide_name(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
}

std::string find_program(std::string_view name) {
  const wchar_t* path = _wgetenv(L"PATH");
  std::wstring_view directories = path != nullptr ? path : L"";
  for (;;) {
    const std::size_t separator = directories.find(L';');
    const std::wstring directory(directories.substr(0, separator));
    // Empty entries are skipped, so the current directory is not searched for them, and without a
    // PATH nothing is found. The name is tried as given, with no extension added.
    if (!directory.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(directory) / std::string(name);
      std::error_code ignored;
      if (std::filesystem::is_regular_file(candidate, ignored)) {
        return support::name_of(std::filesystem::absolute(candidate, ignored));
      }
    }
    if (separator == std::string_view::npos) return {};
    directories.remove_prefix(separator + 1);
  }
}

namespace {

// The drawing that a Ctrl-C or a closed console interrupts.
HANDLE running_child = nullptr;
// A console handler receives nothing but the event's type, so what it needs is kept in these
// globals.
void (*when_interrupted)() = nullptr;

// Windows calls this on a thread of its own while run() is still waiting. The child is given up to
// five seconds to be gone, so that its files are released before the callback runs. The exit
// status 130 is 128 + 2, what a shell reports for SIGINT.
BOOL WINAPI stop_drawing(DWORD) {
  if (running_child != nullptr) {
    TerminateProcess(running_child, 1);
    WaitForSingleObject(running_child, 5000);
  }
  if (when_interrupted != nullptr) when_interrupted();
  ExitProcess(130);
}

}  // namespace

int run(const std::string& program, const std::string& argument, const std::string& directory,
        const std::string& log, void (*interrupted)(), program_end& end) {
  // TRUE makes the handles opened with these attributes inheritable, which the child needs to use
  // them as its streams.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::wstring log_path = (support::path_of(directory) / log).native();
  HANDLE output = CreateFileW(log_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return EACCES;
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  // The command line is the program's name and the fixed script name; the
  // program itself is given by its full path.
  const std::string command = "gnuplot " + argument;
  PROCESS_INFORMATION process{};
  const bool started =
      support::start_process(program, command, directory, input, output, output, nullptr, CREATE_NO_WINDOW, process);
  // The child holds its own copies by now; these are closed whether or not it started.
  CloseHandle(output);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!started) return GetLastError() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
  // Both globals are set before the handler is installed, so it finds them filled whenever it is
  // called.
  running_child = process.hProcess;
  when_interrupted = interrupted;
  SetConsoleCtrlHandler(stop_drawing, TRUE);
  WaitForSingleObject(process.hProcess, INFINITE);
  // The handler is withdrawn and the handle forgotten before the handle is closed below, so a
  // later Ctrl-C does not act on a closed one.
  SetConsoleCtrlHandler(stop_drawing, FALSE);
  running_child = nullptr;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // An exit code of the form 0xC0000005 is an exception that ended it.
  end.killed = (code & 0xC0000000U) == 0xC0000000U;
  // An exception code turns negative as an int: 0xC0000005 becomes -1073741819. how_it_crashed
  // casts it back to unsigned to print the same eight digits.
  end.code = static_cast<int>(code);
  return 0;
}

std::string how_it_crashed(const program_end& end) {
  char text[48];
  std::snprintf(text, sizeof text, "crashed with exception 0x%08X", static_cast<unsigned>(end.code));
  return text;
}

}  // namespace plot::system
