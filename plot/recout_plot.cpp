// recout-plot: draws a report as a picture with gnuplot, or prints the
// numbers it read from the report.
//
//   recout-plot [--title TEXT] [--size WxH] [--font-scale F] [--lang en|ru] [--rules LIST]
//               [--steps LIST] [--arithmetic program|ideal|both] [--problem FILE] REPORT [OUTPUT.png|.svg|.pdf]
//   recout-plot --data REPORT
//
// REPORT is a report of the programs, or the --csv output of heatquad-study
// or transient-study; "-" reads it from standard input. Without OUTPUT the
// picture is REPORT with its extension replaced by .png.
//
// gnuplot runs without a shell, in a private working directory, on a script
// and data files written there: nothing from the report or from the user's
// paths becomes part of a command, and every text it draws is a quoted
// string.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <recout/printable.hpp>

#include "columns.hpp"
#include "known_reports.hpp"
#include "delivery.hpp"
#include "options.hpp"
#include "picture.hpp"
#include "support/names.hpp"
#include "support/streams.hpp"
#include "support/version.hpp"
#include "system.hpp"

namespace {

void print(const std::string& text) {
  if (const int error = support::write_text(plot::system::standard_output, text); error != 0) {
    plot::fail(std::string("standard output: write failed: ") + std::strerror(error));
  }
}

// The name a picture's title gives its data: the report's file name.
std::string source_name(const std::string& report) {
  if (report == "-") return "standard input";
  return recout::printable(support::name_of(support::path_of(report).filename()));
}

}  // namespace

int main(int argc, char** argv) {
  // The same bytes everywhere, the report read from standard input too.
  support::binary_standard_streams();
  plot::options o;
  try {
    o = plot::parse_options(support::arguments(argc, argv));
  } catch (const plot::bad_usage& e) {
    // A wrong command line is refused before any input is read.
    if (std::string(e.what()).empty()) {
      (void)support::write_text(plot::system::standard_error, plot::usage());
    } else {
      plot::say(e.what());
    }
    return 2;
  }
  switch (o.what) {
    case plot::options::action::help:
      print(plot::usage());
      return 0;
    case plot::options::action::version:
      print(std::string("recout-plot ") + support::version + "\n");
      return 0;
    case plot::options::action::data:
      print(plot::as_columns(plot::read_input(o.report)));
      return 0;
    case plot::options::action::draw:
      break;
  }
  plot::report_data data = plot::read_input(o.report);
  plot::request r;
  r.f.format = o.format;
  r.f.lang = o.lang;
  r.f.font_scale = o.font_scale;
  r.f.size = o.size ? *o.size : plot::default_size(o.format, plot::pixels_of(data));
  r.title = o.title;
  r.rules = o.rules;
  r.steps = o.steps;
  r.arithmetic = o.arithmetic;
  try {
    // What the options choose of the data, and what a problem file tells
    // of a heat report: refused, as a wrong command line is, where the data
    // do not hold it.
    if (o.problem) {
      const auto* heats = std::get_if<plot::heat_rules>(&data);
      if (heats == nullptr) throw plot::bad_usage("--problem: only a heat report's picture takes a problem file");
      r.known = plot::problem_report(*o.problem, *heats);
    }
    plot::choose(data, r);
  } catch (const plot::bad_usage& e) {
    plot::say(e.what());
    return 2;
  }
  if (const char* why = plot::nothing_to_draw(data)) plot::fail(why);
  r.source = source_name(o.report);
  r.output = o.format == plot::picture_format::png ? "plot.png" : o.format == plot::picture_format::svg ? "plot.svg" : "plot.pdf";
  plot::deliver(plot::picture_of(data, r), r.output, o.output);
  return 0;
}
