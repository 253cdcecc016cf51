// Through the C run-time's low-level I/O, which sets errno like the POSIX
// calls do.
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "support/streams.hpp"

namespace recout::support {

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

}  // namespace recout::support
