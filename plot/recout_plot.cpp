// recout-plot: draws a report as a picture with gnuplot, or prints the
// numbers it read from the report.
//
//   recout-plot REPORT [OUTPUT.png|OUTPUT.svg]   (default: REPORT.png)
//   recout-plot --data REPORT
//
// REPORT is a report of the programs, or the --csv output of
// transient-study; "-" reads it from standard input.
//
// gnuplot runs without a shell, in a private working directory, on a script
// and a data file written there: nothing from the report or from the user's
// paths becomes part of a command. The picture is copied to a temporary file
// beside the output and renamed into place, so a failed run leaves no
// partial picture.
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <recout/printable.hpp>

#include "report_data.hpp"
#include "system.hpp"

namespace {

namespace fs = std::filesystem;
namespace system = plot::system;

constexpr const char* usage =
    "usage: recout-plot REPORT [OUTPUT.png|OUTPUT.svg]\n       recout-plot --data REPORT\n"
    "REPORT is a program's report or transient-study --csv output; - reads standard input\n";

// Removed when the run ends early: the working directory and the
// temporary picture beside the output.
fs::path work_directory;
fs::path partial_picture;

void remove_work_files() {
  std::error_code ignored;
  if (!partial_picture.empty()) fs::remove(partial_picture, ignored);
  if (!work_directory.empty()) fs::remove_all(work_directory, ignored);
}

void say(const std::string& line) { (void)system::write_all(system::standard_error, "recout-plot: " + line + "\n"); }

[[noreturn]] void fail(const std::string& message) {
  say(message);
  remove_work_files();
  std::exit(1);
}

std::string reason(int error) { return std::strerror(error); }

// Reads a report piece by piece: memory stays bounded whatever the file.
// "-" is standard input, so that a study can be piped in.
plot::report_data read(const std::string& path) {
  const int fd = path == "-" ? 0 : system::open_for_reading(path);
  if (fd < 0) fail(recout::printable(path) + ": cannot open: " + reason(-fd));
  plot::report_reader reader;
  char chunk[65536];
  try {
    for (;;) {
      const long n = system::read_some(fd, chunk, sizeof chunk);
      if (n < 0) fail(recout::printable(path) + ": cannot read: " + reason(static_cast<int>(-n)));
      if (n == 0) break;
      reader.feed(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    system::close_file(fd);
    return reader.finish();
  } catch (const plot::unreadable_line& e) {
    fail(recout::printable(path) + ": " + e.what());
  }
}

// Writes `bytes` to a new file `path`, made durable; returns 0 or the error.
int write_file(const fs::path& path, std::string_view bytes) {
  const int fd = system::create_file(path.string());
  if (fd < 0) return -fd;
  const int error = system::write_all(fd, bytes);
  const int finished = system::finish_file(fd);
  return error != 0 ? error : finished;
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
    case plot::report_data::kind::transient_study: {
      // The exact response as lines from the finest step's rows, and each
      // step's rule values as points; the titles are the step values as
      // this program formats them.
      std::vector<double> steps;
      for (const plot::study_row& r : data.study) {
        if (steps.empty() || steps.back() != r.step) steps.push_back(r.step);
      }
      const std::string last = std::to_string(steps.size() - 1);
      s += "set xlabel 'time t, s'\nset ylabel 'coil current I, A'\nset y2label 'capacitor voltage U, V'\n"
           "set ytics nomirror\nset y2tics\nset key outside right\n"
           "plot 'data.tsv' index " + last + " using 2:5 with lines linewidth 2 title 'I exact', "
           "'' index " + last + " using 2:6 axes x1y2 with lines linewidth 2 title 'U exact'";
      for (std::size_t k = 0; k < steps.size(); ++k) {
        char step[32];
        std::snprintf(step, sizeof step, "%.3g", steps[k]);
        const std::string index = std::to_string(k);
        s += ", '' index " + index + " using 2:3 with points pointtype 7 pointsize 0.6 title 'I, step " + step +
             " s', '' index " + index + " using 2:4 axes x1y2 with points pointtype 6 pointsize 0.6 title 'U, step " +
             step + " s'";
      }
      s += "\n";
      break;
    }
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
  const int fd = system::open_for_reading((work_directory / "gnuplot.log").string());
  if (fd < 0) return;
  char chunk[4096];
  const long n = system::read_some(fd, chunk, sizeof chunk);  // the first lines are enough
  system::close_file(fd);
  if (n <= 0) return;
  std::string_view text(chunk, static_cast<std::size_t>(n));
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.find_first_not_of(" \t\r^") != std::string_view::npos) say("gnuplot: " + recout::printable(line.substr(0, 200)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Runs gnuplot on plot.gp in the working directory and waits for it.
void run_gnuplot() {
#if defined(_WIN32)
  const std::string gnuplot = system::find_program("gnuplot.exe");
#else
  const std::string gnuplot = system::find_program("gnuplot");
#endif
  if (gnuplot.empty()) fail("gnuplot not found on PATH");
  system::program_end end;
  if (const int error = system::run(gnuplot, "plot.gp", work_directory.string(), "gnuplot.log", remove_work_files, end);
      error != 0) {
    fail("cannot run gnuplot: " + reason(error));
  }
  if (end.killed) {
    say("gnuplot was killed by signal " + std::to_string(end.code));
    pass_on_gnuplot_lines();
    fail("no picture was drawn");
  }
  if (end.code != 0) {
    say("gnuplot exited with status " + std::to_string(end.code));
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

  const int in = system::open_for_reading(picture.string());
  if (in < 0) fail("cannot read gnuplot's picture: " + reason(-in));
  const fs::path target = output;
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int out = system::create_unique_file(temporary);
  if (out < 0) fail(recout::printable(output) + ": cannot write: " + reason(-out));
  partial_picture = temporary;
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
  if (const int e = system::finish_file(out); e != 0) fail(recout::printable(output) + ": cannot write: " + reason(e));
  if (const int e = system::replace_file(temporary, output); e != 0) {
    fail(recout::printable(output) + ": cannot write: " + reason(e));
  }
  partial_picture.clear();
}

void draw(const plot::report_data& data, const std::string& output) {
  const std::string extension = fs::path(output).extension().string();
  const bool svg = same_ignoring_case(extension, ".svg");
  if (!svg && !same_ignoring_case(extension, ".png")) {
    fail(recout::printable(output) + ": the picture must be a .png or .svg file");
  }

  std::error_code error;
  const fs::path temporary_root = fs::temp_directory_path(error);
  if (error) fail("cannot find a directory for work files: " + error.message());
  std::string pattern = (temporary_root / "recout-plot-XXXXXX").string();
  if (const int e = system::make_unique_directory(pattern); e != 0) {
    fail("cannot make a working directory in " + recout::printable(temporary_root.string()) + ": " + reason(e));
  }
  work_directory = pattern;

  const std::string picture = svg ? "plot.svg" : "plot.png";
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"data.tsv", plot::as_columns(data)},
                                    std::pair<std::string, std::string>{"plot.gp", script(data, svg, picture)}}) {
    if (const int e = write_file(work_directory / name, bytes); e != 0) {
      fail("cannot write the work file " + recout::printable((work_directory / name).string()) + ": " + reason(e));
    }
  }
  run_gnuplot();
  deliver(work_directory / picture, output);
  remove_work_files();
}

}  // namespace

int main(int argc, char** argv) {
  system::prepare_standard_streams();
  if (argc == 3 && std::string_view(argv[1]) == "--data") {
    if (const int error = system::write_all(system::standard_output, plot::as_columns(read(argv[2]))); error != 0) {
      fail("standard output: write failed: " + reason(error));
    }
    return 0;
  }
  if (argc < 2 || argc > 3 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
    (void)system::write_all(system::standard_error, usage);
    return 2;
  }
  const std::string report = argv[1];
  if (report == "-" && argc == 2) fail("a picture of standard input needs an output name");
  const std::string output = argc == 3 ? argv[2] : report + ".png";
  draw(read(report), output);
  return 0;
}
