/*
 * Writes bytes to descriptors, where failure comes back as an error number, and text to stdio
 * streams, where it is EOF or a negative count.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

#include "support/streams.hpp"

namespace recout::support {

void binary_standard_streams() {}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // The signal came before any byte was taken, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    // Taking nothing leaves bytes as long as before, and the loop might never end.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// No console here wants other than bytes.
int write_text(int fd, std::string_view text) { return write_all(fd, text); }

int put_text(std::FILE* stream, std::string_view text) {
  // Empty text succeeds: fwrite's 0 equals its size.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() ? 0 : EOF;
}

int print_text(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int written = std::vfprintf(stream, format, arguments);
  va_end(arguments);
  return written;
}

}  // namespace recout::support
