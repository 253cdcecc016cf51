// The operating-system unit on Windows, through the C run-time's low-level
// I/O, which sets errno like the POSIX calls do.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform.hpp"
#include "support/names.hpp"
#include "support/streams.hpp"

namespace recout::detail::platform {

handle standard_input() { return 0; }
handle standard_output() { return 1; }
handle standard_error() { return 2; }

// A descriptor 0, 1 or 2 without a valid handle (closed, or -2 where no
// console was attached) gets the null device, so that no file the library
// opens takes its number and with it standard error's messages; then all
// three pass bytes unchanged.
namespace {

bool closed_standard[3] = {false, false, false};

}  // namespace

bool closed_at_start(handle standard) { return standard >= 0 && standard <= 2 && closed_standard[standard]; }

void prepare_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    closed_standard[fd] = true;
    int null = -1;
    if (_sopen_s(&null, "NUL", fd == 0 ? _O_RDONLY : _O_WRONLY, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) continue;
    if (null != fd) {
      _dup2(null, fd);
      _close(null);
    }
  }
  support::binary_standard_streams();
}

opened open_for_writing(const std::string& path, bool create) {
  const int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT | (create ? _O_CREAT | _O_TRUNC : 0);
  opened result;
  result.file = support::open_file(path, flags, _S_IREAD | _S_IWRITE);
  if (result.file < 0) {
    result.error = -result.file;
    result.file = -1;
    return result;
  }
  struct _stat64 status {};
  result.regular = _fstat64(result.file, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
  return result;
}

int write_all(handle file, std::string_view bytes) { return support::write_all(file, bytes); }

std::int64_t position(handle file) {
  const __int64 at = _lseeki64(file, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

int sync(handle file, bool regular) {
  // Devices, pipes and the console cannot be committed.
  if (!regular) return 0;
  return _commit(file) == 0 ? 0 : errno;
}

int truncate(handle file, std::uint64_t size) { return _chsize_s(file, static_cast<__int64>(size)); }

int close(handle file) { return _close(file) == 0 ? 0 : errno; }

int read_byte(handle file, char& byte) {
  const int got = _read(file, &byte, 1);
  return got >= 0 ? got : -errno;
}

std::string reason(int error) {
  char text[256];
  strerror_s(text, sizeof text, error);
  return text;
}

bool is_path_separator(char c) { return c == '/' || c == '\\'; }

std::string first_argument(int argc, char** argv) {
  const std::vector<std::string> all = support::arguments(argc, argv);
  return all.empty() ? argv[1] : all[0];
}

std::string typed_name(std::string_view bytes) {
  DWORD mode = 0;
  const bool console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  std::wstring wide;
  if (support::wide_from(console ? GetConsoleCP() : GetOEMCP(), bytes, wide)) return support::utf8_from_wide(wide);
  return std::string(bytes);
}

const name_rules host_name_rules = name_rules::windows;

std::string_view executable_suffix() { return ".exe"; }

bool single_threaded() { return false; }

// The system compares the word and blocks in one step. The C++ run-time's own
// wait for a word of this size looks at it and then blocks on a condition
// variable, and a wake between the two is lost.
static_assert(sizeof(lock_word) == sizeof(std::thread::id) && lock_word::is_always_lock_free,
              "the lock's word must be the id itself, for the system to compare");

void wait_while(const lock_word& word, std::thread::id seen) {
  WaitOnAddress(const_cast<lock_word*>(&word), &seen, sizeof seen, INFINITE);
}

void wake_waiters(lock_word& word) { WakeByAddressAll(&word); }

// The C run-time's signals have no mask to hold them off with.
held_signals::held_signals() { (void)before_; }
held_signals::~held_signals() = default;

void at_fork(void (*)(), void (*)(), void (*)()) {}

const char* const printer_path = "PRN";
const char* const serial_path = "COM1";

}  // namespace recout::detail::platform
