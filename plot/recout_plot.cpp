// recout-plot: draws a report as a picture with gnuplot, or prints the
// numbers it read from the report.
//
//   recout-plot REPORT [OUTPUT.png|OUTPUT.svg]   (default: REPORT.png)
//   recout-plot --data REPORT
//
// gnuplot runs without a shell, in a private working directory, on a script
// and a data file written there: nothing from the report or from the user's
// paths becomes part of a command. The picture is copied to a temporary file
// beside the output and renamed into place, so a failed run leaves no
// partial picture.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "report_data.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* usage = "usage: recout-plot REPORT [OUTPUT.png|OUTPUT.svg]\n       recout-plot --data REPORT\n";

// Removed when the run ends early: the working directory and the
// temporary picture beside the output.
fs::path work_directory;
fs::path partial_picture;

void remove_work_files() {
  std::error_code ignored;
  if (!partial_picture.empty()) fs::remove(partial_picture, ignored);
  if (!work_directory.empty()) fs::remove_all(work_directory, ignored);
}

// Names and messages keep to one line: control bytes are escaped.
std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void say(const std::string& line) { (void)write_all(STDERR_FILENO, "recout-plot: " + line + "\n"); }

[[noreturn]] void fail(const std::string& message) {
  say(message);
  remove_work_files();
  std::exit(1);
}

std::string reason(int error) { return std::strerror(error); }

// Reads a report piece by piece: memory stays bounded whatever the file.
plot::report_data read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(printable(path) + ": cannot open: " + reason(errno));
  plot::report_reader reader;
  char chunk[65536];
  try {
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(printable(path) + ": cannot read: " + reason(errno));
      }
      if (n == 0) break;
      reader.feed(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return reader.finish();
  } catch (const plot::unreadable_line& e) {
    fail(printable(path) + ": " + e.what());
  }
}

// Writes `bytes` to a new file `path`, made durable; returns 0 or the error.
int write_file(const fs::path& path, std::string_view bytes, int flags = O_CREAT | O_TRUNC) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
  if (fd < 0) return errno;
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

// The gnuplot commands for the data in data.tsv, drawn into the file
// `picture` of the working directory.
std::string script(const plot::report_data& data, bool svg, const std::string& picture) {
  std::string s = svg ? "set terminal svg size 900,540 dynamic font 'sans,12'\n"
                      : "set terminal pngcairo size 900,540 font 'sans,11'\n";
  s += "set output '" + picture + "'\n";
  s += "set datafile separator '\\t'\nset grid\nset key top right\n";
  switch (data.what) {
    case plot::report_data::kind::time_table:
      s += "set xlabel 'time t, s'\nset ylabel 'coil current I, A'\nset y2label 'capacitor voltage U, V'\n"
           "set ytics nomirror\nset y2tics\n"
           "plot 'data.tsv' using 1:2 with lines linewidth 2 title 'I(t)', "
           "'' using 1:3 axes x1y2 with lines linewidth 2 title 'U(t)'\n";
      break;
    case plot::report_data::kind::voltage_rows:
      s += "set xlabel 'row (every 15th step)'\nset ylabel 'capacitor voltage U, V'\n"
           "plot 'data.tsv' using 1:2 with linespoints linewidth 2 pointtype 7 title 'U'\n";
      break;
    case plot::report_data::kind::heat_rules:
      s += "set style data histograms\nset style fill solid 0.7 border -1\nset boxwidth 0.6\n"
           "set ylabel 'heat, J'\nset yrange [0:*]\nset format y '%.2e'\nset xtics rotate by -15\n"
           "set key off\nset offsets 0, 0, graph 0.1, 0\n"
           "plot 'data.tsv' using 2:xticlabels(1), '' using 0:2:(sprintf('%.6e', $2)) with labels offset 0,1\n";
      break;
  }
  return s;
}

// gnuplot's own lines, passed on after the message that sums them up.
void pass_on_gnuplot_lines() {
  const int fd = ::open((work_directory / "gnuplot.log").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char chunk[4096];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);  // the first lines are enough
  ::close(fd);
  if (n <= 0) return;
  std::string_view text(chunk, static_cast<std::size_t>(n));
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.find_first_not_of(" \t\r^") != std::string_view::npos) say("gnuplot: " + printable(line.substr(0, 200)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The signals that end a drawing early: gnuplot is stopped and the work
// files are removed before the program ends with the signal's status.
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// gnuplot's path from PATH, or empty when no directory of PATH holds it.
std::string find_gnuplot() {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const std::size_t colon = directories.find(':');
    std::string directory(directories.substr(0, colon));
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/gnuplot";
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      std::error_code ignored;
      return fs::absolute(candidate, ignored).string();  // gnuplot starts in the working directory
    }
    if (colon == std::string_view::npos) return {};
    directories.remove_prefix(colon + 1);
  }
}

// Runs gnuplot on plot.gp in the working directory and waits for it.
void run_gnuplot() {
  // Looked up here rather than by the spawn, which cannot always tell a
  // missing program from one that failed.
  std::string gnuplot = find_gnuplot();
  if (gnuplot.empty()) fail("gnuplot not found on PATH");

  sigset_t watched;
  sigset_t previous;
  sigemptyset(&watched);
  for (const int s : ending_signals) sigaddset(&watched, s);
  sigaddset(&watched, SIGCHLD);
  sigprocmask(SIG_BLOCK, &watched, &previous);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, work_directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "gnuplot.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &previous);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  char program[] = "gnuplot";
  char script_file[] = "plot.gp";
  char* argv[] = {program, script_file, nullptr};
  pid_t child = 0;
  const int error = ::posix_spawn(&child, gnuplot.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) fail("cannot run gnuplot: " + reason(error));

  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) fail("cannot wait for gnuplot: " + reason(errno));
    const timespec tick{0, 100'000'000};
    const int caught = ::sigtimedwait(&watched, nullptr, &tick);
    if (caught == SIGINT || caught == SIGTERM || caught == SIGHUP) {
      ::kill(child, SIGTERM);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      remove_work_files();
      std::signal(caught, SIG_DFL);
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      ::raise(caught);
      std::_Exit(128 + caught);
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);

  if (WIFSIGNALED(status)) {
    say("gnuplot was killed by signal " + std::to_string(WTERMSIG(status)));
    pass_on_gnuplot_lines();
    fail("no picture was drawn");
  }
  if (WEXITSTATUS(status) != 0) {
    say("gnuplot exited with status " + std::to_string(WEXITSTATUS(status)));
    pass_on_gnuplot_lines();
    fail("no picture was drawn");
  }
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  }
  return true;
}

// Copies the finished picture to a temporary file beside `output` and
// renames it into place.
void deliver(const fs::path& picture, const std::string& output) {
  std::error_code error;
  const auto size = fs::file_size(picture, error);
  if (error) fail("gnuplot wrote no picture");
  if (size == 0) fail("gnuplot wrote an empty picture");

  const int in = ::open(picture.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail("cannot read gnuplot's picture: " + reason(errno));
  const fs::path target = output;
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int out = ::mkstemp(temporary.data());
  if (out < 0) fail(printable(output) + ": cannot write: " + reason(errno));
  partial_picture = temporary;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot read gnuplot's picture: " + reason(errno));
    if (n == 0) break;
    if (const int e = write_all(out, std::string_view(chunk, static_cast<std::size_t>(n))); e != 0) {
      fail(printable(output) + ": cannot write: " + reason(e));
    }
  }
  ::close(in);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(out, 0666 & ~mask) != 0 || ::fsync(out) != 0) fail(printable(output) + ": cannot write: " + reason(errno));
  if (::close(out) != 0 && errno != EINTR) fail(printable(output) + ": cannot write: " + reason(errno));
  if (::rename(temporary.c_str(), output.c_str()) != 0) fail(printable(output) + ": cannot write: " + reason(errno));
  partial_picture.clear();
}

void draw(const plot::report_data& data, const std::string& output) {
  const std::string extension = fs::path(output).extension().string();
  const bool svg = same_ignoring_case(extension, ".svg");
  if (!svg && !same_ignoring_case(extension, ".png")) {
    fail(printable(output) + ": the picture must be a .png or .svg file");
  }

  std::error_code error;
  const fs::path temporary_root = fs::temp_directory_path(error);
  if (error) fail("cannot find a directory for work files: " + error.message());
  std::string pattern = (temporary_root / "recout-plot-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail("cannot make a working directory in " + printable(temporary_root.string()) + ": " + reason(errno));
  }
  work_directory = pattern;

  const std::string picture = svg ? "plot.svg" : "plot.png";
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"data.tsv", plot::as_columns(data)},
                                    std::pair<std::string, std::string>{"plot.gp", script(data, svg, picture)}}) {
    if (const int e = write_file(work_directory / name, bytes); e != 0) {
      fail("cannot write the work file " + printable((work_directory / name).string()) + ": " + reason(e));
    }
  }
  run_gnuplot();
  deliver(work_directory / picture, output);
  remove_work_files();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--data") {
    if (const int error = write_all(STDOUT_FILENO, plot::as_columns(read(argv[2]))); error != 0) {
      fail("standard output: write failed: " + reason(error));
    }
    return 0;
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    (void)write_all(STDERR_FILENO, usage);
    return 2;
  }
  const std::string report = argv[1];
  const std::string output = argc == 3 ? argv[2] : report + ".png";
  draw(read(report), output);
  return 0;
}
