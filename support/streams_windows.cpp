// Through the C run-time's low-level I/O, which sets errno like the POSIX
// calls do; text for a person on a console through the wide console call.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdarg>
#include <string>

#include "support/streams.hpp"
#include "support/utf16.hpp"

namespace recout::support {
namespace {

// A standard descriptor as text sees it: the console it is, if it is one,
// and the character that the last text left unfinished.
struct text_destination {
  bool known = false;
  HANDLE console = nullptr;
  utf16_decoder decoder;
};

// Standard input, output and error, each looked at once, at its first text:
// the tools do not move them while they run. Any other descriptor is a
// file's, written as bytes.
text_destination* console_of(int fd) {
  static text_destination standard[3];
  if (fd < 0 || fd > 2) return nullptr;
  text_destination& d = standard[fd];
  if (!d.known) {
    d.known = true;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) d.console = handle;
  }
  return d.console != nullptr ? &d : nullptr;
}

// Writes `text` to the console as wide text, in pieces the console call
// takes on every version: true when all of it was shown.
bool write_console(text_destination& d, std::string_view text) {
  std::wstring wide;
  d.decoder.decode(text, wide);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    const DWORD piece = static_cast<DWORD>(first_piece(rest, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(d.console, rest.data(), piece, &written, nullptr) || written == 0) {
      d.decoder = utf16_decoder();
      return false;
    }
    rest.remove_prefix(written < piece ? written : piece);
  }
  return true;
}

}  // namespace

void binary_standard_streams() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = bytes.size() > 0x40000000U ? 0x40000000U : static_cast<unsigned>(bytes.size());
    const int written = _write(fd, bytes.data(), chunk);
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int write_text(int fd, std::string_view text) {
  if (text_destination* d = console_of(fd); d != nullptr && write_console(*d, text)) return 0;
  return write_all(fd, text);
}

int put_text(std::FILE* stream, std::string_view text) {
  if (text_destination* d = console_of(_fileno(stream));
      d != nullptr && std::fflush(stream) == 0 && write_console(*d, text)) {
    return 0;
  }
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() ? 0 : EOF;
}

int print_text(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  int written = 0;
  if (console_of(_fileno(stream)) == nullptr) {
    written = std::vfprintf(stream, format, arguments);
  } else {
    std::va_list again;
    va_copy(again, arguments);
    written = std::vsnprintf(nullptr, 0, format, arguments);
    if (written >= 0) {
      std::string text(static_cast<std::size_t>(written) + 1, '\0');
      std::vsnprintf(text.data(), text.size(), format, again);
      text.pop_back();
      if (put_text(stream, text) != 0) written = -1;
    }
    va_end(again);
  }
  va_end(arguments);
  return written;
}

}  // namespace recout::support
