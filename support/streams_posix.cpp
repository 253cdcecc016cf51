/*
 * Writes a whole buffer to a descriptor, going on after short writes and interrupting signals, and
 * returns 0 or an errno value.
 */
#include <unistd.h>

#include <cerrno>

#include "support/streams.hpp"

namespace recout::support {

void binary_standard_streams() {}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress and no errno: reported as a full device, since retrying could loop forever.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace recout::support
