/*
 * Turns the command line into one options value, or throws bad_usage. parse_options makes a single
 * pass over the arguments, checking most values as they come, then settles what depends on the
 * whole line: the action, the number of operands it takes, the output name and, from its
 * extension, the picture format. The output is compared with the input files so that drawing does
 * not overwrite one of them. The size is held as text until the end, since its unit and limits
 * differ between PDF and pixels.
 */
#include "options.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <filesystem>

#include <recout/printable.hpp>

#include "support/ascii.hpp"
#include "support/manual.hpp"
#include "support/names.hpp"
#include "support/number.hpp"

#include "style.hpp"

namespace plot {
namespace {

// The format an output name asks for by its extension, in any letter case.
std::optional<picture_format> format_of(const std::string& output) {
  // The extension starts at the last dot of the file name: "run.old.SVG" gives svg, while "run" or
  // a bare ".png" has none and gives nullopt.
  const std::string extension = support::name_of(support::path_of(output).extension());
  if (support::same_ignoring_case(extension, ".png")) return picture_format::png;
  if (support::same_ignoring_case(extension, ".svg")) return picture_format::svg;
  if (support::same_ignoring_case(extension, ".pdf")) return picture_format::pdf;
  return std::nullopt;
}

// WxH: two positive numbers, for PDF in centimetres or, ending in "in",
// inches ("16x10", "16x10cm", "6.3x4in").
picture_size size_of(const std::string& text, picture_format format) {
  const std::string what = "--size " + recout::printable(text) + ": ";
  std::string numbers = text;
  double unit = 1;
  // A unit suffix is cut off for PDF alone; for the pixel formats it stays in the text handed to
  // the number reader. "6.3x4in" becomes "6.3x4" with unit 2.54, that is 16.002 by 10.16 cm.
  if (format == picture_format::pdf) {
    if (numbers.size() > 2 && numbers.compare(numbers.size() - 2, 2, "in") == 0) {
      unit = 2.54;
      numbers.resize(numbers.size() - 2);
    } else if (numbers.size() > 2 && numbers.compare(numbers.size() - 2, 2, "cm") == 0) {
      numbers.resize(numbers.size() - 2);
    }
  }
  const std::size_t x = numbers.find('x');
  double width = 0;
  double height = 0;
  // The npos test must come first: without an x, x + 1 would wrap to 0 and the second substr would
  // take the whole text.
  if (x == std::string::npos || !support::finite_number(numbers.substr(0, x), width) ||
      !support::finite_number(numbers.substr(x + 1), height)) {
    throw bad_usage(what + (format == picture_format::pdf ? "write WIDTHxHEIGHT in centimetres, or with \"in\" in inches"
                                                          : "write WIDTHxHEIGHT in pixels"));
  }
  width *= unit;
  height *= unit;
  if (format == picture_format::pdf) {
    // The limits apply after conversion to centimetres, so "1x1in" passes as 2.54 cm each way
    // though "1x1" does not.
    if (!(width >= min_centimetres && width <= max_centimetres && height >= min_centimetres &&
          height <= max_centimetres)) {
      throw bad_usage(what + "a PDF picture is 2 to 100 cm wide and high");
    }
  } else if (!(width >= min_pixels && width <= max_pixels && height >= min_pixels && height <= max_pixels) ||
             width != std::floor(width) || height != std::floor(height)) {
    throw bad_usage(what + "a picture is 100 to 10000 whole pixels wide and high");
  }
  return {width, height};
}

// A comma-separated list of at most max_list entries, none empty.
std::vector<std::string> list_of(const std::string& option, const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    out.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    // Covers an empty text, "a,,b" and a trailing comma as in "a,", each of which yields an empty
    // piece.
    if (out.back().empty()) throw bad_usage(option + " " + recout::printable(text) + ": an empty entry in the list");
    // The count is tested after the entry is added, so a list of exactly max_list passes, and the
    // first entry beyond it throws without the rest being split.
    if (out.size() > max_list) {
      throw bad_usage(option + " " + recout::printable(text) + ": more than " + std::to_string(max_list) + " entries");
    }
    if (comma == std::string::npos) return out;
    at = comma + 1;
  }
}

// The five rules as a heat study names them.
constexpr const char* rule_names[] = {"left", "right", "central", "trapezoid", "simpson"};

}  // namespace

// The limits are written out by hand here, as in the error messages, while the checks use
// min_pixels, max_font_scale and the other constants: a changed limit has to be changed in both
// places.
std::string usage() {
  return "usage: recout-plot [--title TEXT] [--size WxH] [--font-scale F] [--lang en|ru] [--rules LIST] [--steps LIST]\n"
         "                   [--arithmetic program|ideal|both] [--problem FILE] REPORT [OUTPUT.png|OUTPUT.svg|OUTPUT.pdf]\n"
         "       recout-plot --data REPORT\n"
         "       recout-plot -h | --help | --version\n"
         "REPORT is a program's report or the --csv output of heatquad-study or transient-study; - reads standard input.\n"
         "OUTPUT is REPORT with its extension replaced by .png unless given.\n"
         "  --title TEXT  the picture's title instead of its own\n"
         "  --size WxH    in pixels for PNG and SVG (100 to 10000), in centimetres for PDF (2 to 100; \"in\" after\n"
         "                the numbers for inches)\n"
         "  --font-scale F  the text F times its size in proportion to the picture (0.5 to 4, default 1)\n"
         "  --lang en|ru  the titles and labels in English (the default) or Russian\n"
         "  --rules LIST  of a heat study, only these rules (left,right,central,trapezoid,simpson)\n"
         "  --steps LIST  of a transient study, only these steps, in seconds (1e-4,5e-5)\n"
         "  --arithmetic program|ideal|both  of a study, the program's arithmetic, the rule's own or both\n"
         "  --problem FILE  the problem file a heat report was made from, for its exact heat\n"
         "  --data        print the numbers read from REPORT as tab-separated columns instead\n"
         "The manual: " + support::manual_of("recout-plot") + "\n";
}

// The two sides are not alike: "-" means standard input for b, while a is taken as a plain file
// name.
bool same_file(const std::string& a, const std::string& b) {
  const std::filesystem::path pa = support::path_of(a);
#ifdef _WIN32
  if (b == "-") return false;
  const std::filesystem::path pb = support::path_of(b);
#else
  // Standard input by the name of the file it reads.
  const std::filesystem::path pb = b == "-" ? std::filesystem::path("/dev/stdin") : support::path_of(b);
#endif
  // Equal spellings match even where no such file exists yet, a case in which equivalent reports
  // an error instead of an answer.
  if (pa == pb) return true;
  // Two names of one file: links, hard or symbolic, and other spellings of
  // its path. Where either is missing, or cannot be looked at, it is none.
  std::error_code error;
  const bool same = std::filesystem::equivalent(pa, pb, error);
  return !error && same;
}

// "run.txt" and "run" both give "run.png". A report already named "run.png" comes back unchanged,
// which parse_options then refuses because the picture would replace it.
std::string default_output(const std::string& report) {
  std::filesystem::path path = support::path_of(report);
  path.replace_extension(".png");
  return support::name_of(path);
}

options parse_options(const std::vector<std::string>& arguments) {
  options o;
  std::vector<std::string> operands;
  std::optional<std::string> size;
  bool only_operands = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    // A lone "-" is shorter than two characters and so counts as an operand, meaning standard
    // input as the report; after "--" a name such as "-run.txt" is an operand too.
    if (only_operands || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      only_operands = true;
      continue;
    }
    // --name=value or --name value.
    const std::size_t equals = argument.find('=');
    // Without an equals sign find gives npos, and substr then takes the whole argument.
    // "--title=a=b" splits at the first sign, into "--title" and "a=b".
    const std::string name = argument.substr(0, equals);
    // In the separate form this steps k past the value, so a branch must call it at most once. The
    // next argument is taken whatever it looks like: "--title --data" makes "--data" the title.
    const auto value = [&]() -> std::string {
      if (equals != std::string::npos) return argument.substr(equals + 1);
      if (k + 1 == arguments.size()) throw bad_usage(name + " needs a value");
      return arguments[++k];
    };
    if (name == "-h" || name == "--help") {
      o.what = options::action::help;
    } else if (name == "--version") {
      o.what = options::action::version;
    } else if (name == "--data") {
      o.what = options::action::data;
    } else if (name == "--title") {
      o.title = value();
      // Drawn as it is given, or refused: a title is not changed behind
      // the user's back.
      if (!is_utf8(*o.title)) {
        throw bad_usage("--title " + recout::printable(*o.title) + ": a title is text in UTF-8");
      }
      if (drawable(*o.title) != *o.title) {
        throw bad_usage("--title " + recout::printable(*o.title) +
                        ": a title is one line of text, without control characters (newlines, tabs)");
      }
    } else if (name == "--font-scale") {
      const std::string text = value();
      double scale = 0;
      if (!support::finite_number(text, scale) || !(scale >= min_font_scale && scale <= max_font_scale)) {
        throw bad_usage("--font-scale " + recout::printable(text) + ": the text's scale is a number from 0.5 to 4");
      }
      o.font_scale = scale;
    } else if (name == "--rules") {
      const std::string text = value();
      o.rules = list_of(name, text);
      for (const std::string& rule : *o.rules) {
        if (std::find(std::begin(rule_names), std::end(rule_names), rule) == std::end(rule_names)) {
          throw bad_usage("--rules " + recout::printable(text) + ": " + recout::printable(rule) +
                          " is none of the rules left, right, central, trapezoid and simpson");
        }
      }
    } else if (name == "--steps") {
      const std::string text = value();
      // Starting a fresh list makes a repeated --steps replace the earlier one rather than add to
      // it.
      o.steps.emplace();
      for (const std::string& step : list_of(name, text)) {
        double h = 0;
        if (!support::finite_number(step, h) || !(h > 0)) {
          throw bad_usage("--steps " + recout::printable(text) + ": " + recout::printable(step) +
                          " is not a step in seconds above zero");
        }
        o.steps->push_back(h);
      }
    } else if (name == "--arithmetic") {
      const std::string which = value();
      if (which == "program") {
        o.arithmetic = arithmetic_choice::program;
      } else if (which == "ideal") {
        o.arithmetic = arithmetic_choice::ideal;
      } else if (which == "both") {
        o.arithmetic = arithmetic_choice::both;
      } else {
        throw bad_usage("--arithmetic " + recout::printable(which) + ": the arithmetics are program, ideal and both");
      }
    } else if (name == "--problem") {
      o.problem = value();
      if (o.problem->empty()) throw bad_usage("--problem needs a file's name");
    } else if (name == "--size") {
      size = value();
    } else if (name == "--lang") {
      const std::string lang = value();
      if (lang == "en") {
        o.lang = language::en;
      } else if (lang == "ru") {
        o.lang = language::ru;
      } else {
        throw bad_usage("--lang " + recout::printable(lang) + ": the languages are en and ru");
      }
    } else {
      throw bad_usage("unrecognized option '" + recout::printable(name) + "'");
    }
    // The branches of these options do not call value(), so text after an equals sign would
    // otherwise be dropped silently: "--data=x" is refused here.
    if (equals != std::string::npos && (name == "-h" || name == "--help" || name == "--version" || name == "--data")) {
      throw bad_usage(name + " takes no value");
    }
  }
  // Options given at their default leave no trace here: "--lang en" or "--font-scale 1" beside
  // --data is accepted, "--lang ru" is not.
  const bool styled = o.title || size || o.lang != language::en || o.font_scale != 1 || o.rules || o.steps ||
                      o.arithmetic || o.problem;
  switch (o.what) {
    case options::action::help:
    case options::action::version:
      // Counting arguments rather than operands makes help and version stand alone: "--help
      // run.txt" and "--help --help" are both refused.
      if (arguments.size() != 1) throw bad_usage("");
      return o;
    case options::action::data:
      if (operands.size() != 1 || styled) throw bad_usage("");
      o.report = operands[0];
      return o;
    case options::action::draw:
      break;
  }
  if (operands.empty() || operands.size() > 2) throw bad_usage("");
  o.report = operands[0];
  // Tested before default_output, which would make "-.png" out of "-".
  if (o.report == "-" && operands.size() == 1) throw bad_usage("a picture of standard input needs an output name");
  o.output = operands.size() == 2 ? operands[1] : default_output(o.report);
  const std::optional<picture_format> format = format_of(o.output);
  if (!format) throw bad_usage(recout::printable(o.output) + ": the picture must be a .png, .svg or .pdf file");
  o.format = *format;
  if (same_file(o.output, o.report)) {
    throw bad_usage(recout::printable(o.output) + ": the picture would replace the report; name another");
  }
  if (o.problem && same_file(o.output, *o.problem)) {
    throw bad_usage(recout::printable(o.output) + ": the picture would replace the problem file; name another");
  }
  if (o.problem && *o.problem == "-" && o.report == "-") {
    throw bad_usage("--problem -: standard input holds the report already");
  }
  // Left to last because the same text means different things by format: "16x10" is 16 by 10 cm
  // for a .pdf, but for a .png it is pixels, below the minimum of 100, and throws.
  if (size) o.size = size_of(*size, o.format);
  return o;
}

}  // namespace plot
