// recout-plot's command line: what to read, what to draw it into, and how.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plot {

enum class picture_format { png, svg, pdf };
enum class language { en, ru };

// A picture's size: pixels for PNG and SVG, centimetres for PDF (inches
// are taken and converted).
struct picture_size {
  double width;
  double height;
};

// Which arithmetic a study's picture draws: the program's, the rule's own,
// or both.
enum class arithmetic_choice { program, ideal, both };

struct options {
  enum class action { draw, data, version, help };
  action what = action::draw;
  std::string report;  // "-" is standard input
  std::string output;  // the picture, its name given or made from the report's
  picture_format format = picture_format::png;
  std::optional<picture_size> size;
  std::optional<std::string> title;
  language lang = language::en;
  double font_scale = 1;                         // --font-scale, 0.5 to 4
  std::optional<std::vector<std::string>> rules;  // --rules: a heat study's rules to draw
  std::optional<std::vector<double>> steps;       // --steps: a transient study's steps to draw
  std::optional<arithmetic_choice> arithmetic;    // --arithmetic
  std::optional<std::string> problem;             // --problem: the problem file of a heat report
};

// A command line that cannot be taken; an empty message asks for the usage.
class bad_usage : public std::runtime_error {
 public:
  explicit bad_usage(const std::string& why) : std::runtime_error(why) {}
};

// The bounds of --size: pixels, and centimetres for PDF.
inline constexpr double min_pixels = 100;
inline constexpr double max_pixels = 10000;
inline constexpr double min_centimetres = 2;
inline constexpr double max_centimetres = 100;

// The bounds of --font-scale, and the most entries a list may hold.
inline constexpr double min_font_scale = 0.5;
inline constexpr double max_font_scale = 4;
inline constexpr std::size_t max_list = 64;

// Reads the arguments after the program's name; throws bad_usage.
options parse_options(const std::vector<std::string>& arguments);

// The usage that --help and a wrong command line print.
std::string usage();

// Whether two names are one file: the same path, or, where both exist, the
// same file by another name (a hard or symbolic link, another spelling);
// `b` may be "-", standard input, which is the file it reads (on POSIX
// systems, where that file has a name to compare).
bool same_file(const std::string& a, const std::string& b);

// The picture's name when none is given: the report's, its extension
// replaced by .png ("transient1.txt" gives "transient1.png").
std::string default_output(const std::string& report);

}  // namespace plot
