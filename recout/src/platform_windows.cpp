// The operating-system unit on Windows, through the C run-time's low-level
// I/O, which sets errno like the POSIX calls do.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform.hpp"
#include "support/streams.hpp"

namespace recout::detail::platform {

handle standard_input() { return 0; }
handle standard_output() { return 1; }
handle standard_error() { return 2; }

void prepare_standard_streams() { support::binary_standard_streams(); }

opened open_for_writing(const std::string& path, bool create) {
  const int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT | (create ? _O_CREAT | _O_TRUNC : 0);
  opened result;
  if (const errno_t error = _sopen_s(&result.file, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
      error != 0) {
    result.file = -1;
    result.error = error;
    return result;
  }
  struct _stat64 status {};
  result.regular = _fstat64(result.file, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
  return result;
}

int write_all(handle file, std::string_view bytes) { return support::write_all(file, bytes); }

int sync(handle file, bool regular) {
  // Devices, pipes and the console cannot be committed.
  if (!regular) return 0;
  return _commit(file) == 0 ? 0 : errno;
}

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

const name_rules host_name_rules = name_rules::windows;

std::string_view executable_suffix() { return ".exe"; }

void at_fork(void (*)(), void (*)(), void (*)()) {}

const char* const printer_path = "PRN";
const char* const serial_path = "COM1";

}  // namespace recout::detail::platform
