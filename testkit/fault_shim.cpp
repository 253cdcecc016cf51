// Preloaded into a program by the tests (LD_PRELOAD) to make one system call
// fail the way a failing machine would:
//   FAULT_CALL   write, fsync, read or close
//   FAULT_ERRNO  the error number to fail with; 0 makes write and read
//                return 0 instead (nothing written, end of input)
//   FAULT_FD     the descriptor to fail on (default: any above 2, so that
//                messages on standard error still get out)
//   FAULT_AFTER  how many matching calls succeed first (default 0)
//   FAULT_TIMES  how many matching calls fail, then the rest succeed
//                (default: all of them)
//   FAULT_RAISE  a signal number: a matching write raises it on its own
//                thread instead of failing, and then writes
//   FAULT_RAISE_AFTER  1: the write is made first and the signal raised
//                as it returns, where a signal that came during it arrives
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

struct plan {
  const char* call = nullptr;
  int error = 0;
  int fd = -1;
  long after = 0;
  long times = -1;
  int signal = 0;
  bool raise_after = false;
};

const plan& the_plan() {
  static const plan p = [] {
    plan q;
    q.call = std::getenv("FAULT_CALL");
    auto number = [](const char* name, long otherwise) {
      const char* text = std::getenv(name);
      return text != nullptr ? std::strtol(text, nullptr, 10) : otherwise;
    };
    q.error = static_cast<int>(number("FAULT_ERRNO", 0));
    q.fd = static_cast<int>(number("FAULT_FD", -1));
    q.after = number("FAULT_AFTER", 0);
    q.times = number("FAULT_TIMES", -1);
    q.signal = static_cast<int>(number("FAULT_RAISE", 0));
    q.raise_after = number("FAULT_RAISE_AFTER", 0) == 1;
    return q;
  }();
  return p;
}

// True when this call of `name` on `fd` is to fail.
bool fails(const char* name, int fd) {
  const plan& p = the_plan();
  if (p.call == nullptr || std::strcmp(p.call, name) != 0) return false;
  if (p.fd >= 0 ? fd != p.fd : fd <= 2) return false;
  static long seen = 0;
  const long k = seen++;
  if (k < p.after) return false;
  return p.times < 0 || k < p.after + p.times;
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real_write = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fails("write", fd)) {
    if (the_plan().signal != 0) {
      if (!the_plan().raise_after) ::raise(the_plan().signal);
      const ssize_t written = real_write(fd, bytes, count);
      if (the_plan().raise_after) ::raise(the_plan().signal);
      return written;
    }
    if (the_plan().error == 0) return 0;
    errno = the_plan().error;
    return -1;
  }
  return real_write(fd, bytes, count);
}

extern "C" ssize_t read(int fd, void* bytes, size_t count) {
  static const auto real_read = next<ssize_t (*)(int, void*, size_t)>("read");
  if (fails("read", fd)) {
    if (the_plan().error == 0) return 0;
    errno = the_plan().error;
    return -1;
  }
  return real_read(fd, bytes, count);
}

extern "C" int fsync(int fd) {
  static const auto real_fsync = next<int (*)(int)>("fsync");
  if (fails("fsync", fd)) {
    errno = the_plan().error;
    return -1;
  }
  return real_fsync(fd);
}

extern "C" int close(int fd) {
  static const auto real_close = next<int (*)(int)>("close");
  if (fails("close", fd)) {
    real_close(fd);
    errno = the_plan().error;
    return -1;
  }
  return real_close(fd);
}
