// The operating-system unit on POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include "platform.hpp"
#include "support/streams.hpp"

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
#include <sys/single_threaded.h>
#define RECOUT_HAVE_SINGLE_THREADED 1
#endif

namespace recout::detail::platform {

handle standard_input() { return STDIN_FILENO; }
handle standard_output() { return STDOUT_FILENO; }
handle standard_error() { return STDERR_FILENO; }

// A descriptor 0, 1 or 2 that was closed when the program started gets
// /dev/null, so that no file the library opens becomes standard error and
// takes its messages: a message for a closed standard error is lost.
namespace {

bool closed_standard[3] = {false, false, false};

}  // namespace

bool closed_at_start(handle standard) { return standard >= 0 && standard <= 2 && closed_standard[standard]; }

void prepare_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_standard[fd] = true;
    // The lowest free descriptor is this one, since those below it are open.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

opened open_for_writing(const std::string& path, bool create) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
  opened result;
  result.file = ::open(path.c_str(), flags, 0666);
  if (result.file < 0) {
    result.error = errno;
    return result;
  }
  struct stat status {};
  result.regular = ::fstat(result.file, &status) == 0 && S_ISREG(status.st_mode);
  return result;
}

int write_all(handle file, std::string_view bytes) { return support::write_all(file, bytes); }

std::int64_t position(handle file) {
  const off_t at = ::lseek(file, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

int sync(handle file, bool regular) {
  while (::fsync(file) != 0) {
    if (errno == EINTR) continue;
    // Pipes, FIFOs, terminals and character devices cannot be synchronised.
    if (errno == EINVAL || errno == ENOTSUP) return 0;
#if EOPNOTSUPP != ENOTSUP
    if (errno == EOPNOTSUPP) return 0;
#endif
    if (errno == EROFS && !regular) return 0;
    return errno;
  }
  return 0;
}

int truncate(handle file, std::uint64_t size) {
  while (::ftruncate(file, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int close(handle file) {
  // On Linux the descriptor is closed even when close is interrupted.
  if (::close(file) != 0 && errno != EINTR) return errno;
  return 0;
}

int read_byte(handle file, char& byte) {
  for (;;) {
    const ssize_t got = ::read(file, &byte, 1);
    if (got >= 0) return static_cast<int>(got);
    if (errno != EINTR) return -errno;
  }
}

std::string reason(int error) { return std::strerror(error); }

bool is_path_separator(char c) { return c == '/'; }

std::string first_argument(int, char** argv) { return argv[1]; }

std::string typed_name(std::string_view bytes) { return std::string(bytes); }

const name_rules host_name_rules = name_rules::posix;

std::string_view executable_suffix() { return ""; }

bool single_threaded() {
#if defined(RECOUT_HAVE_SINGLE_THREADED)
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

void wait_while(const lock_word& word, std::thread::id seen) { word.wait(seen); }
void wake_waiters(lock_word& word) { word.notify_all(); }

static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8, "held_signals keeps the mask in its own room");

held_signals::held_signals() {
  sigset_t held;
  ::sigfillset(&held);
  for (const int raised : {SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    ::sigdelset(&held, raised);
  }
  ::pthread_sigmask(SIG_BLOCK, &held, new (before_) sigset_t);
}

held_signals::~held_signals() {
  ::pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<const sigset_t*>(before_)), nullptr);
}

void at_fork(void (*prepare)(), void (*parent)(), void (*child)()) { ::pthread_atfork(prepare, parent, child); }

const char* const printer_path = "/dev/lp0";
const char* const serial_path = "/dev/ttyS0";

}  // namespace recout::detail::platform
