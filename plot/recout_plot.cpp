// recout-plot: draws a report as a picture with gnuplot, or prints the
// numbers it read from the report.
//
//   recout-plot REPORT [OUTPUT.png|OUTPUT.svg]   (default: REPORT.png)
//   recout-plot --data REPORT
//
// REPORT is a report of the programs, or the --csv output of heatquad-study
// or transient-study; "-" reads it from standard input.
//
// gnuplot runs without a shell, in a private working directory, on a script
// and a data file written there: nothing from the report or from the user's
// paths becomes part of a command. The picture is copied to a temporary file
// beside the output and renamed into place, so a failed run leaves no
// partial picture.
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <recout/printable.hpp>

#include "report_data.hpp"
#include "support/ascii.hpp"
#include "support/names.hpp"
#include "support/streams.hpp"
#include "support/version.hpp"
#include "system.hpp"
#include "transient4.hpp"

namespace {

namespace fs = std::filesystem;
namespace system = plot::system;

constexpr const char* usage =
    "usage: recout-plot REPORT [OUTPUT.png|OUTPUT.svg]\n       recout-plot --data REPORT\n       recout-plot --version\n"
    "REPORT is a program's report or the --csv output of heatquad-study or transient-study; - reads standard input\n";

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
  const int fd = system::create_file(support::name_of(path));
  if (fd < 0) return -fd;
  const int error = system::write_all(fd, bytes);
  const int finished = system::finish_file(fd);
  return error != 0 ? error : finished;
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// A reference slope of order p through (x0, e0), dashed and grey. For
// counts of subintervals the error falls as x grows, so p is negative there.
std::string reference_slope(double x0, double e0, int p, const char* title) {
  return number_text(e0) + " * (x / " + number_text(x0) + ") ** (" + std::to_string(p) + ") with lines dashtype " +
         (std::abs(p) == 1 ? "2" : "3") + " linecolor 'grey30' title '" + title + "'";
}

// The smallest and largest positive value of some.
struct span {
  double low = 0;
  double high = 0;
  void take(double v) {
    if (!(v > 0)) return;
    low = low == 0 ? v : std::min(low, v);
    high = std::max(high, v);
  }
};

// The heat study: |error| against the count of subintervals, one line per
// rule over the counts whose error is the rule's, the counts whose loops
// missed or added a pass and those at the single-precision floor as marks
// of their own, and first and second order for reference.
std::string heat_study_plot(const plot::report_data& data) {
  // The title of each block of data.tsv: its rule, and its arithmetic where
  // it is the rule's own.
  std::vector<std::string> blocks;
  std::vector<bool> ideal_blocks;  // drawn dashed
  const plot::heat_study_row* previous = nullptr;
  span counts;
  span at_first;  // the errors at the first count, where the references start
  for (const plot::heat_study_row& r : data.heat_study) {
    if (previous == nullptr || previous->rule != r.rule || previous->ideal != r.ideal) {
      blocks.push_back(r.rule + (r.ideal ? " (ideal arithmetic)" : ""));
      ideal_blocks.push_back(r.ideal);
    }
    previous = &r;
    if (r.subintervals == data.heat_study.front().subintervals) at_first.take(std::fabs(r.error));
    counts.take(r.subintervals);
  }
  const double first = data.heat_study.front().subintervals;
  const bool ideal = std::any_of(data.heat_study.begin(), data.heat_study.end(),
                                 [](const plot::heat_study_row& r) { return r.ideal; });
  const std::string floor_title = ideal ? "rounding floor" : "single-precision floor";
  std::string s = "set logscale xy\nset format y '%.0e'\nset xlabel 'subintervals n'\n"
                  "set ylabel '|error| of the integral'\nset xrange [" + number_text(counts.low / 1.2) + ":" +
                  number_text(counts.high * 1.2) + "]\nset key bottom left box opaque font ',9'\nplot ";
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    s += "'data.tsv' index " + std::to_string(k) +
         " using 2:(strcol(4) eq 'full' && strcol(5) eq '-' ? $3 : NaN) with linespoints linewidth 2 " +
         (ideal_blocks[k] ? "dashtype 2 " : "") + "pointtype 7 title '" + blocks[k] + "', ";
  }
  s += "'data.tsv' using 2:(strcol(4) eq 'missed' ? $3 : NaN) with points pointtype 6 pointsize 1.6 linecolor 'black' "
       "title 'a loop missed or added a pass', "
       "'data.tsv' using 2:(strcol(4) eq 'full' && strcol(5) eq 'floor' ? $3 : NaN) with points pointtype 4 "
       "pointsize 1.6 linecolor 'black' title '" + floor_title + "', " +
       reference_slope(first, 2 * at_first.high, -1, "first order") + ", " +
       reference_slope(first, at_first.low / 2, -2, "second order");
  if (data.heat_left_out > 0) {
    s += ", keyentry with points pointtype 0 title '(" + std::to_string(data.heat_left_out) +
         (data.heat_left_out == 1 ? " error" : " errors") + " of zero not drawn: logarithmic axes have no zero)'";
  }
  return s + "\n";
}

// The steps whose values a transient study draws as points: all of a few,
// else the first (the program's own, by default) and the finest ones.
std::vector<std::size_t> drawn_steps(std::size_t count) {
  constexpr std::size_t most = 5;
  std::vector<std::size_t> drawn;
  for (std::size_t k = 0; k < count; ++k) {
    if (count <= most || k == 0 || k >= count - (most - 1)) drawn.push_back(k);
  }
  return drawn;
}

// The transient study: on the left the exact response as lines from the
// finest stable step's rows and each stable step's values as points, in the
// first arithmetic of the study; on the right the worst |error| of I and U
// before and after t1 against the step, the rule's own arithmetic dashed.
// An unstable step has a mark of its own at its step, across the error
// panel, and no point: its values would stretch every axis.
std::string transient_study_plot(const plot::report_data& data) {
  // The blocks of data.tsv, one per step and arithmetic, and those drawn:
  // the stable steps of the first arithmetic.
  struct block {
    double step;
    bool ideal;
    bool unstable;
  };
  std::vector<block> blocks;
  for (const plot::study_row& r : data.study) {
    if (blocks.empty() || blocks.back().step != r.step || blocks.back().ideal != r.ideal) {
      blocks.push_back({r.step, r.ideal, r.unstable});
    }
  }
  std::vector<std::size_t> stable;  // indexes of the blocks drawn on the left
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (!blocks[k].unstable && blocks[k].ideal == blocks.front().ideal) stable.push_back(k);
  }
  std::string s = "set multiplot layout 1,2\n"
                  "set xlabel 'time t, s'\nset ylabel 'coil current I, A'\nset y2label 'capacitor voltage U, V'\n"
                  "set ytics nomirror\nset y2tics\nset key outside bottom center horizontal maxcols 3 width -4 font ',9'\n";
  const char* plotting = "plot ";
  if (!stable.empty()) {
    const std::size_t finest = *std::min_element(stable.begin(), stable.end(), [&](std::size_t a, std::size_t b) {
      return blocks[a].step < blocks[b].step;
    });
    const std::string index = std::to_string(finest);
    s += "plot 'data.tsv' index " + index + " using 2:5 with lines linewidth 2 title 'I exact', "
         "'' index " + index + " using 2:6 axes x1y2 with lines linewidth 2 title 'U exact'";
    plotting = ", ";
  }
  // The titles are the step values as this program formats them. Every
  // curve reads the data file once: drawn_steps keeps their number, and so
  // the drawing's time, bounded whatever the number of steps.
  const std::vector<std::size_t> drawn = drawn_steps(stable.size());
  for (const std::size_t d : drawn) {
    const std::size_t k = stable[d];
    char step[32];
    std::snprintf(step, sizeof step, "%.3g", blocks[k].step);
    const std::string index = std::to_string(k);
    s += std::string(plotting) + "'data.tsv' index " + index + " using 2:3 with points pointtype 7 pointsize 0.6 title 'I, step " +
         step + " s', '' index " + index + " using 2:4 axes x1y2 with points pointtype 6 pointsize 0.6 title 'U, step " +
         step + " s'";
    plotting = ", ";
  }
  if (drawn.size() < stable.size()) {
    s += std::string(plotting) + "keyentry with points pointtype 0 title '(" +
         std::to_string(stable.size() - drawn.size()) + " more steps not drawn)'";
    plotting = ", ";
  }
  if (!data.unstable_steps.empty()) {
    s += std::string(plotting) + "keyentry with points pointtype 0 title '(" +
         std::to_string(data.unstable_steps.size()) + " unstable step" + (data.unstable_steps.size() == 1 ? "" : "s") +
         " left out)'";
    plotting = ", ";
  }
  if (plotting[0] == 'p') s += "plot NaN notitle";
  const std::vector<plot::step_errors> errors = plot::worst_errors(data.study);
  span at_first;  // the errors at the first step, where the references start
  span step_span;
  for (const plot::step_errors& e : errors) {
    step_span.take(e.step);
    if (e.step != errors.front().step) continue;
    for (const double v : {e.i_before, e.i_after, e.u_before, e.u_after}) at_first.take(v);
  }
  for (const double step : data.unstable_steps) step_span.take(step);
  s += "\nunset y2label\nunset y2tics\nset ytics mirror\nset logscale xy\nset format x '%.0e'\nset format y '%.0e'\n"
       "set xrange [" + number_text(step_span.low / 1.2) + ":" + number_text(step_span.high * 1.2) + "]\n";
  for (const double step : data.unstable_steps) {
    s += "set arrow from " + number_text(step) + ", graph 0 to " + number_text(step) +
         ", graph 1 nohead dashtype 2 linewidth 2 linecolor 'red'\n"
         "set label 'unstable' at " + number_text(step) + ", graph 0.5 rotate by 90 center offset -1,0 textcolor 'red'\n";
  }
  s += "set xlabel 'step, s'\nset ylabel 'worst |error|, A or V'\nset key outside bottom center maxrows 3 font ',9'\n";
  // One block of errors.tsv per arithmetic.
  const bool both = !errors.empty() && errors.front().ideal != errors.back().ideal;
  const char* ending = "plot ";
  for (int block = 0; block < (both ? 2 : (errors.empty() ? 0 : 1)); ++block) {
    const bool ideal = both ? block == 1 : !errors.empty() && errors.front().ideal;
    const std::string of = std::string(" index ") + std::to_string(block) + " using 1:";
    const std::string style = ideal ? " with linespoints linewidth 2 dashtype 2 pointtype " : " with linespoints linewidth 2 pointtype ";
    const std::string which = ideal ? " (ideal arithmetic)'" : "'";
    s += std::string(ending) + "'errors.tsv'" + of + "2" + style + "7 title 'I before t1" + which + ", ''" + of + "3" +
         style + "5 title 'I after t1" + which + ", ''" + of + "4" + style + "9 title 'U before t1" + which + ", ''" + of +
         "5" + style + "11 title 'U after t1" + which;
    ending = ", ";
  }
  if (!errors.empty()) {
    s += ", " + reference_slope(errors.front().step, 2 * at_first.high, 1, "first order") + ", " +
         reference_slope(errors.front().step, at_first.low / 2, 2, "second order");
  } else {
    s += "plot NaN notitle";
  }
  s += "\nunset multiplot\n";
  return s;
}

// The picture's size: a study draws wider.
const char* picture_size(const plot::report_data& data) {
  return data.what == plot::report_data::kind::transient_study ? "1500,600" : "900,540";
}

// The gnuplot commands for the data in data.tsv (and errors.tsv for a
// transient study), drawn into the file `picture` of the working directory.
std::string script(const plot::report_data& data, bool svg, const std::string& picture) {
  std::string s = std::string(svg ? "set terminal svg size " : "set terminal pngcairo size ") + picture_size(data) +
                  (svg ? " dynamic font 'sans,12'\n" : " font 'sans,11'\n");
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
      s += "set xlabel 'row (every " + std::to_string(transient4::rows_every) +
           "th step)'\nset ylabel 'capacitor voltage U, V'\n"
           "plot 'data.tsv' using 1:2 with linespoints linewidth 2 pointtype 7 title 'U'\n";
      break;
    case plot::report_data::kind::transient_study:
      s += transient_study_plot(data);
      break;
    case plot::report_data::kind::heat_study:
      s += heat_study_plot(data);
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
  if (const int error = system::run(gnuplot, "plot.gp", support::name_of(work_directory), "gnuplot.log", remove_work_files, end);
      error != 0) {
    fail("cannot run gnuplot: " + reason(error));
  }
  if (end.killed) {
    say("gnuplot " + system::how_it_crashed(end));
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
void deliver(const fs::path& picture, const std::string& output) {
  std::error_code error;
  const auto size = fs::file_size(picture, error);
  if (error) fail("gnuplot wrote no picture");
  if (size == 0) fail("gnuplot wrote an empty picture");

  const int in = system::open_for_reading(support::name_of(picture));
  if (in < 0) fail("cannot read gnuplot's picture: " + reason(-in));
  const fs::path target = support::path_of(output);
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
  if (const int e = system::finish_file(out); e != 0) fail(recout::printable(output) + ": cannot write: " + reason(e));
  if (const int e = system::replace_file(temporary, output); e != 0) {
    fail(recout::printable(output) + ": cannot write: " + reason(e));
  }
  partial_picture.clear();
}

// A picture's name ends in .png or .svg, in any letter case.
bool has_extension(const std::string& output, std::string_view extension) {
  return support::same_ignoring_case(support::name_of(support::path_of(output).extension()), extension);
}

// Whether any error of a study can stand on logarithmic axes.
bool any_error_to_draw(const plot::report_data& data) {
  if (data.what == plot::report_data::kind::heat_study) return !data.heat_study.empty();
  if (data.what != plot::report_data::kind::transient_study) return true;
  for (const plot::step_errors& e : plot::worst_errors(data.study)) {
    for (const double v : {e.i_before, e.i_after, e.u_before, e.u_after}) {
      if (v > 0) return true;
    }
  }
  return false;
}

void draw(const plot::report_data& data, const std::string& output) {
  if (!any_error_to_draw(data)) {
    fail(data.what == plot::report_data::kind::heat_study
             ? "nothing to draw: every error of the study is zero, and logarithmic axes have no zero"
             : "nothing to draw: no stable step of the study has an error above zero, which logarithmic axes need");
  }
  const bool svg = has_extension(output, ".svg");
  std::error_code error;
  const fs::path temporary_root = fs::temp_directory_path(error);
  if (error) fail("cannot find a directory for work files: " + error.message());
  std::string pattern = support::name_of(temporary_root / "recout-plot-XXXXXX");
  if (const int e = system::make_unique_directory(pattern); e != 0) {
    fail("cannot make a working directory in " + recout::printable(support::name_of(temporary_root)) + ": " + reason(e));
  }
  work_directory = support::path_of(pattern);

  const std::string picture = svg ? "plot.svg" : "plot.png";
  std::vector<std::pair<std::string, std::string>> files{{"data.tsv", plot::as_columns(data)},
                                                         {"plot.gp", script(data, svg, picture)}};
  if (data.what == plot::report_data::kind::transient_study) {
    files.emplace_back("errors.tsv", plot::as_columns(plot::worst_errors(data.study)));
  }
  for (const auto& [name, bytes] : files) {
    if (const int e = write_file(work_directory / name, bytes); e != 0) {
      fail("cannot write the work file " + recout::printable(support::name_of(work_directory / name)) + ": " + reason(e));
    }
  }
  run_gnuplot();
  deliver(work_directory / picture, output);
  remove_work_files();
}

}  // namespace

int main(int argc, char** argv) {
  // The same bytes everywhere, the report read from standard input too.
  support::binary_standard_streams();
  const std::vector<std::string> arguments = support::arguments(argc, argv);
  const std::size_t count = arguments.size();
  if (count == 1 && arguments[0] == "--version") {
    if (const int error = system::write_all(system::standard_output, std::string("recout-plot ") + support::version + "\n");
        error != 0) {
      fail("standard output: write failed: " + reason(error));
    }
    return 0;
  }
  if (count == 2 && arguments[0] == "--data") {
    if (const int error = system::write_all(system::standard_output, plot::as_columns(read(arguments[1]))); error != 0) {
      fail("standard output: write failed: " + reason(error));
    }
    return 0;
  }
  // A wrong command line is refused before any input is read.
  auto refuse = [](const std::string& why) {
    if (why.empty()) {
      (void)system::write_all(system::standard_error, usage);
    } else {
      say(why);
    }
    std::exit(2);
  };
  if (count < 1 || count > 2 || (arguments[0].size() > 1 && arguments[0][0] == '-')) refuse("");
  const std::string& report = arguments[0];
  if (report == "-" && count == 1) refuse("a picture of standard input needs an output name");
  const std::string output = count == 2 ? arguments[1] : report + ".png";
  if (!has_extension(output, ".png") && !has_extension(output, ".svg")) refuse(recout::printable(output) + ": the picture must be a .png or .svg file");
  draw(read(report), output);
  return 0;
}
