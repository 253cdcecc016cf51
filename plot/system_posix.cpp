// recout-plot's system unit on POSIX systems.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "system.hpp"

// Files here are handled with plain descriptor calls that turn a failure into an errno number,
// negated where a descriptor or count is the normal result. A program is found by walking PATH and
// started by run(), which blocks the ending signals, spawns the child with its own directory and
// streams, then alternates between polling for the child and waiting for a signal. An interruption
// stops the child before this process ends by the same signal. The signal mask and the SIGCHLD
// action are process-wide, so run() puts them back on its returning paths.
extern char** environ;

namespace plot::system {

int open_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

long read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    // A signal may cut the call short before any byte arrives; only that error is retried, while a
    // count of 0 passes through as the end of the file.
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -errno;
  }
}

int create_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd >= 0 ? fd : -errno;
}

int create_unique_file(std::string& pattern) {
  const int fd = ::mkstemp(pattern.data());
  return fd >= 0 ? fd : -errno;
}

int finish_file(int fd) {
  int error = 0;
  // The mask can only be read by setting it, so it is zeroed and put back at once. mkstemp creates
  // files as 0600; with a mask of 022 the file ends up as 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) error = errno;
  // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, and is no
  // failure.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // The descriptor is closed even after an earlier error, and that earlier error is the one
  // reported.
  const int closed = close_file(fd);
  return error != 0 ? error : closed;
}

int close_file(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

int make_unique_directory(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr ? 0 : errno; }

int replace_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = directories.find(':');
    std::string directory(directories.substr(0, colon));
    // An empty PATH entry, as in "/bin::/usr/bin", means the current directory.
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/" + std::string(name);
    struct stat status {};
    // A directory can carry the execute bit too, so access() alone would accept one; stat()
    // follows links, so a link to a program counts.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      std::error_code ignored;
      return std::filesystem::absolute(candidate, ignored).string();  // it starts in another directory
    }
    if (colon == std::string_view::npos) return {};
    directories.remove_prefix(colon + 1);
  }
}

namespace {

// The signals that end a drawing early.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// With no new action given, sigaction only reports the current one and changes nothing.
bool ignored(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

std::string how_it_crashed(const program_end& end) { return "was killed by signal " + std::to_string(end.code); }

int run(const std::string& program, const std::string& argument, const std::string& directory,
        const std::string& log, void (*interrupted)(), program_end& end) {
  // The ending signals and the child's end are taken while waiting, so an
  // interruption can stop the child before this process ends.
  // A signal ignored when the run started (nohup, a background job) stays
  // ignored: a blocked signal would still be taken by sigtimedwait.
  sigset_t watched;
  sigset_t previous;
  sigemptyset(&watched);
  for (const int s : ending_signals) {
    if (!ignored(s)) sigaddset(&watched, s);
  }
  sigaddset(&watched, SIGCHLD);
  // An inherited SIG_IGN for SIGCHLD would let the child be reaped unseen.
  struct sigaction child_default {};
  child_default.sa_handler = SIG_DFL;
  sigemptyset(&child_default.sa_mask);
  struct sigaction child_before {};
  ::sigaction(SIGCHLD, &child_default, &child_before);
  // Blocking comes before the spawn, so a signal that arrives in between stays pending until
  // sigtimedwait takes it.
  sigprocmask(SIG_BLOCK, &watched, &previous);
  auto restore = [&] {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::sigaction(SIGCHLD, &child_before, nullptr);
  };

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added: after the change of directory, a relative log
  // name lands in `directory`.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with the caller's mask. With the blocked one it would inherit, the SIGTERM
  // sent below would stay pending in it.
  posix_spawnattr_setsigmask(&attributes, &previous);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  std::string name = std::filesystem::path(program).filename().string();
  std::string word = argument;
  char* argv[] = {name.data(), word.data(), nullptr};
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno.
  const int error = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    restore();
    return error;
  }

  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      const int wait_error = errno;
      restore();
      return wait_error;
    }
    // The wait lasts at most a tenth of a second before the child is polled again, so the loop
    // does not depend on SIGCHLD being delivered.
    const timespec tick{0, 100'000'000};
    const int caught = ::sigtimedwait(&watched, nullptr, &tick);
    if (caught == SIGINT || caught == SIGTERM || caught == SIGHUP) {
      ::kill(child, SIGTERM);
      // The child is reaped before `interrupted` runs, so it can no longer write to files the
      // callback may deal with.
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      interrupted();
      // The default action must be in place before restore() unblocks the signal, so that raise()
      // ends the process. _Exit is reached only if the signal did not, for instance because the
      // caller had it blocked; SIGINT then gives 128 + 2 = 130.
      std::signal(caught, SIG_DFL);
      restore();
      ::raise(caught);
      std::_Exit(128 + caught);
    }
  }
  restore();
  end.killed = WIFSIGNALED(status);
  end.code = end.killed ? WTERMSIG(status) : WEXITSTATUS(status);
  return 0;
}

}  // namespace plot::system
