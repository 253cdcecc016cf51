// recout-plot: draws a report as a picture with gnuplot, or prints the
// numbers it read from the report.
//
//   recout-plot REPORT [OUTPUT.png|OUTPUT.svg]   (default: REPORT.png)
//   recout-plot --data REPORT
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "report_data.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* usage = "usage: recout-plot REPORT [OUTPUT.png|OUTPUT.svg]\n       recout-plot --data REPORT\n";

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "recout-plot: " << message << '\n';
  std::exit(1);
}

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) fail(path + ": cannot open: " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

plot::report_data read(const std::string& path) {
  try {
    return plot::read_report(read_whole(path));
  } catch (const plot::unreadable_line& e) {
    fail(path + ": " + e.what());
  }
}

// The gnuplot commands for the data in data.tsv, drawn into the file
// `picture` of the working directory. Nothing from the report becomes part
// of a command: labels reach gnuplot only through the data file.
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

void draw(const plot::report_data& data, const std::string& output) {
  const bool svg = fs::path(output).extension() == ".svg";
  if (!svg && fs::path(output).extension() != ".png") fail(output + ": the picture must be a .png or .svg file");

  std::string work_pattern = (fs::temp_directory_path() / "recout-plot-XXXXXX").string();
  if (::mkdtemp(work_pattern.data()) == nullptr) fail(std::string("cannot make a working directory: ") + std::strerror(errno));
  const fs::path work = work_pattern;
  const std::string picture = svg ? "plot.svg" : "plot.png";
  {
    std::ofstream(work / "data.tsv") << plot::as_columns(data);
    std::ofstream(work / "plot.gp") << script(data, svg, picture);
  }

  // gnuplot runs in the working directory on the script file.
  const std::string command = "cd \"$1\" && exec gnuplot plot.gp";
  const char* argv[] = {"sh", "-c", command.c_str(), "sh", work.c_str(), nullptr};
  pid_t child = 0;
  if (const int error = ::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
      error != 0) {
    fail(std::string("cannot run gnuplot: ") + std::strerror(error));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::error_code ignored;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(work / picture)) {
    fs::remove_all(work, ignored);
    fail("gnuplot could not draw the picture (is gnuplot installed?)");
  }
  std::error_code copied;
  fs::copy_file(work / picture, output, fs::copy_options::overwrite_existing, copied);
  fs::remove_all(work, ignored);
  if (copied) fail(output + ": cannot write: " + copied.message());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--data") {
    std::cout << plot::as_columns(read(argv[2]));
    return std::cout.flush() ? 0 : 1;
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::cerr << usage;
    return 2;
  }
  const std::string report = argv[1];
  const std::string output = argc == 3 ? argv[2] : report + ".png";
  draw(read(report), output);
  return 0;
}
