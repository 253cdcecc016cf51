// Running a program on POSIX systems: fork, exec and a poll loop over its
// pipes.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <system_error>

#include "process.hpp"

namespace testkit {
namespace {

// Call it straight after the failing call, before anything else can change errno.
[[noreturn]] void system_failure(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void make_pipe(int fds[2]) {
  // Close-on-exec keeps the original descriptors out of the program; the copies dup2 makes lack
  // the flag and survive. Otherwise the child would hold the write end of its own input and never
  // see it end.
  if (::pipe2(fds, O_CLOEXEC) != 0) system_failure("pipe");
}

}  // namespace

// Forks the program, then feeds its input and collects both outputs in one poll loop, and reaps it
// once both outputs have ended. Failures in the parent throw; those of the child between fork and
// exec come back as exit status 126 or 127.
outcome run_with_environment(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& settings, const std::string& input,
                             const std::filesystem::path& directory) {
  // A child that stops reading its input must not end the test process.
  static const bool sigpipe_ignored = [] { return ::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
  (void)sigpipe_ignored;
  int in[2];
  int out[2];
  int err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);

  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must not be changed or destroyed before
  // the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) system_failure("fork");
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    // Done in the child, so the test process's own environment stays as it was.
    for (const std::string& setting : settings) {
      // Only the first equals sign splits, so ASAN_OPTIONS=verify_asan_link_order=0 sets
      // ASAN_OPTIONS to verify_asan_link_order=0.
      const std::size_t equals = setting.find('=');
      ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // The directory changes before the exec, so a relative program path is looked up from the new
    // directory.
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  // The parent has just closed its copies of the child's ends; while it held them, the reads below
  // would never reach the end of the output.
  outcome result{{}, {}, -1};
  std::size_t sent = 0;
  int to_child = in[1];
  // Nothing to send: closing at once lets the program see the end of its input. From here on, -1
  // marks an end that is closed.
  if (input.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  int from_out = out[0];
  int from_err = err[0];
  char chunk[65536];
  while (from_out >= 0 || from_err >= 0) {
    pollfd watched[3];
    nfds_t count = 0;
    if (from_out >= 0) watched[count++] = {from_out, POLLIN, 0};
    if (from_err >= 0) watched[count++] = {from_err, POLLIN, 0};
    if (to_child >= 0) watched[count++] = {to_child, POLLOUT, 0};
    if (::poll(watched, count, -1) < 0) {
      if (errno == EINTR) continue;
      system_failure("poll");
    }
    for (nfds_t k = 0; k < count; ++k) {
      // Hang-ups and errors count too, not just readiness; the read or write that follows then
      // returns 0 or fails, and the end gets closed.
      if (watched[k].revents == 0) continue;
      const int fd = watched[k].fd;
      if (fd == to_child) {
        const ssize_t n = ::write(fd, input.data() + sent, input.size() - sent);
        if (n > 0) sent += static_cast<std::size_t>(n);
        // A failed write, such as when the program has closed its input, drops the rest of the
        // input and is not an error of the run.
        if (n < 0 || sent == input.size()) {
          ::close(to_child);
          to_child = -1;
        }
        continue;
      }
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        (fd == from_out ? result.out : result.err).append(chunk, static_cast<std::size_t>(n));
      } else {
        ::close(fd);
        (fd == from_out ? from_out : from_err) = -1;
      }
    }
  }
  // The program may end without having read all its input.
  if (to_child >= 0) ::close(to_child);

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) system_failure("waitpid");
  }
  // A program ended by signal 6 gives 134, as a shell would report it.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

scratch_directory::scratch_directory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "recout-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so path_ is taken from the string only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) system_failure("mkdtemp");
  path_ = pattern;
}

}  // namespace testkit
