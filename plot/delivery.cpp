#include "delivery.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <recout/printable.hpp>

#include "support/names.hpp"
#include "system.hpp"

namespace plot {
namespace {

namespace fs = std::filesystem;

// Removed when the run ends early: the working directory and the
// temporary picture beside the output.
fs::path work_directory;
// Non-empty only from the creation of the temporary picture until its rename.
fs::path partial_picture;

// The error_code overloads keep a failed removal from throwing, so cleanup cannot replace the
// message already given. Calling this twice is harmless, since removing an absent path is not an
// error.
void remove_work_files() {
  std::error_code ignored;
  if (!partial_picture.empty()) fs::remove(partial_picture, ignored);
  if (!work_directory.empty()) fs::remove_all(work_directory, ignored);
}

// Takes the positive error number; callers holding a negative result negate it first.
std::string reason(int error) { return std::strerror(error); }

// Writes `bytes` to a new file `path`, made durable; returns 0 or the error.
int write_file(const fs::path& path, std::string_view bytes) {
  const int fd = system::create_file(support::name_of(path));
  if (fd < 0) return -fd;
  const int error = system::write_all(fd, bytes);
  // Runs even after a failed write; the write's error is then the one returned, being the earlier
  // cause.
  const int finished = system::finish_file(fd);
  return error != 0 ? error : finished;
}

// gnuplot's own lines, passed on after the message that sums them up.
void pass_on_gnuplot_lines() {
  // A log that cannot be opened is passed over silently, because the caller still reports the
  // failure itself.
  const int fd = system::open_for_reading(support::name_of(work_directory / "gnuplot.log"));
  if (fd < 0) return;
  char chunk[4096];
  const long n = system::read_some(fd, chunk, sizeof chunk);  // the first lines are enough
  system::close_file(fd);
  if (n <= 0) return;
  std::string_view text(chunk, static_cast<std::size_t>(n));
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Lines holding nothing but blanks and carets, such as gnuplot's marker under a faulty column,
    // are dropped. The cut to 200 bytes comes before printable.
    if (line.find_first_not_of(" \t\r^") != std::string_view::npos) say("gnuplot: " + recout::printable(line.substr(0, 200)));
    if (end == std::string_view::npos) break;
    // When the newline is the last byte, this leaves the text empty and the loop ends.
    text.remove_prefix(end + 1);
  }
}

// Runs gnuplot on plot.gp in the working directory and waits for it.
void run_gnuplot() {
#if defined(_WIN32)
  const std::string gnuplot = system::find_program("gnuplot.exe");
  if (gnuplot.empty()) {
    fail("gnuplot not found on PATH: install gnuplot for Windows (http://www.gnuplot.info) and add its bin folder "
         "to PATH");
  }
#else
  const std::string gnuplot = system::find_program("gnuplot");
  if (gnuplot.empty()) fail("gnuplot not found on PATH: install gnuplot (on Debian the package gnuplot-nox)");
#endif
  system::program_end end;
  // The returned error covers running the program at all; how gnuplot itself ended is in end,
  // examined below.
  if (const int error = system::run(gnuplot, "plot.gp", support::name_of(work_directory), "gnuplot.log", remove_work_files, end);
      error != 0) {
    fail("cannot run gnuplot: " + reason(error));
  }
  if (end.killed) {
    say("gnuplot " + system::how_it_crashed(end));
    // The log must be read before fail, which deletes the working directory holding it.
    pass_on_gnuplot_lines();
    fail("no picture was drawn");
  }
  if (end.code != 0) {
    say("gnuplot exited with status " + std::to_string(end.code));
    pass_on_gnuplot_lines();
    fail("no picture was drawn");
  }
}

// Copies the finished picture to a temporary file beside `output` and
// renames it into place.
void copy_into_place(const fs::path& picture, const std::string& output) {
  std::error_code error;
  // An exit status of 0 does not prove that a picture exists, so both its presence and its size
  // are checked before anything is created beside the output.
  const auto size = fs::file_size(picture, error);
  if (error) fail("gnuplot wrote no picture");
  if (size == 0) fail("gnuplot wrote an empty picture");

  const int in = system::open_for_reading(support::name_of(picture));
  if (in < 0) fail("cannot read gnuplot's picture: " + reason(-in));
  const fs::path target = support::path_of(output);
  // The temporary file shares the output's directory because a rename cannot cross file systems.
  // For "out/a.png" the pattern is "out/.a.png.XXXXXX"; for a bare "a.png" the parent is empty and
  // the file lands in the current directory.
  std::string temporary =
      support::name_of(target.parent_path() / support::path_of("." + support::name_of(target.filename()) + ".XXXXXX"));
  const int out = system::create_unique_file(temporary);
  if (out < 0) fail(recout::printable(output) + ": cannot write: " + reason(-out));
  partial_picture = support::path_of(temporary);
  char chunk[65536];
  for (;;) {
    const long n = system::read_some(in, chunk, sizeof chunk);
    if (n < 0) fail("cannot read gnuplot's picture: " + reason(static_cast<int>(-n)));
    if (n == 0) break;
    if (const int e = system::write_all(out, std::string_view(chunk, static_cast<std::size_t>(n))); e != 0) {
      fail(recout::printable(output) + ": cannot write: " + reason(e));
    }
  }
  system::close_file(in);
  // Must succeed before the rename, so that a late write error leaves whatever stood at the output
  // untouched.
  if (const int e = system::finish_file(out); e != 0) fail(recout::printable(output) + ": cannot write: " + reason(e));
  if (const int e = system::replace_file(temporary, output); e != 0) {
    fail(recout::printable(output) + ": cannot write: " + reason(e));
  }
  // The temporary name is gone after the rename, so the cleanup must no longer act on it.
  partial_picture.clear();
}

}  // namespace

void say(const std::string& line) { (void)support::write_text(system::standard_error, "recout-plot: " + line + "\n"); }

// The cleanup is called explicitly because std::exit does not unwind the stack.
void fail(const std::string& message) {
  say(message);
  remove_work_files();
  std::exit(1);
}

// Reads a report piece by piece: memory stays bounded whatever the file.
// "-" is standard input, so that a study can be piped in.
report_data read_input(const std::string& path) {
  const int fd = path == "-" ? 0 : system::open_for_reading(path);
  if (fd < 0) fail(recout::printable(path) + ": cannot open: " + reason(-fd));
  report_reader reader;
  char chunk[65536];
  // The finish call is inside the try as well, so an unreadable_line thrown at the end of input is
  // also reported with the path.
  try {
    for (;;) {
      const long n = system::read_some(fd, chunk, sizeof chunk);
      if (n < 0) fail(recout::printable(path) + ": cannot read: " + reason(static_cast<int>(-n)));
      if (n == 0) break;
      reader.feed(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    system::close_file(fd);
    return reader.finish();
  } catch (const unreadable_line& e) {
    fail(recout::printable(path) + ": " + e.what());
  }
}

// The directory of the work files: the system's temporary directory. On
// POSIX a TMPDIR that is set but empty counts as unset, as the usual tools
// take it, and a message names TMPDIR where it is set.
fs::path work_files_root() {
  std::error_code error;
#if !defined(_WIN32)
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir == '\0') return "/tmp";
#endif
  const fs::path root = fs::temp_directory_path(error);
  if (!error) return root;
#if !defined(_WIN32)
  if (tmpdir != nullptr) {
    fail("cannot find a directory for work files: TMPDIR " + recout::printable(tmpdir) + ": " + error.message());
  }
#endif
  fail("cannot find a directory for work files: " + error.message());
}

void deliver(const picture& p, const std::string& picture_name, const std::string& output) {
  const fs::path temporary_root = work_files_root();
  std::string pattern = support::name_of(temporary_root / "recout-plot-XXXXXX");
  if (const int e = system::make_unique_directory(pattern); e != 0) {
    fail("cannot make a working directory in " + recout::printable(support::name_of(temporary_root)) + ": " + reason(e));
  }
  work_directory = support::path_of(pattern);
  std::vector<std::pair<std::string, std::string>> files = p.files;
  files.emplace_back("plot.gp", p.script);
  for (const auto& [name, bytes] : files) {
    if (const int e = write_file(work_directory / name, bytes); e != 0) {
      fail("cannot write the work file " + recout::printable(support::name_of(work_directory / name)) + ": " + reason(e));
    }
  }
  run_gnuplot();
  copy_into_place(work_directory / picture_name, output);
  remove_work_files();
}

}  // namespace plot
