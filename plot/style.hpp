// How every picture looks: the terminal of its format and size, its texts
// in the chosen language, and the style of each series it draws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "options.hpp"

namespace plot {

// One series' look: a colour, a point shape and a dash pattern, none of
// them shared with another series of the picture.
struct series_style {
  const char* colour;  // '#rrggbb'
  int point;           // a gnuplot point type
  int dash;            // a gnuplot dash type
};

// The colours are Paul Tol's "muted" scheme, which stays apart for
// red-green colour blindness, and black; with a point shape and a dash
// pattern of its own each series is told apart in grey print too.
inline constexpr std::size_t max_series = 10;

// The style of series k, for k below max_series.
series_style style_of(std::size_t k);

// "linecolor rgb '#...' pointtype N dashtype N" for series k.
std::string style_words(std::size_t k);

// The grey of references (slopes, the switch-off time, the exact heat).
inline constexpr const char* reference_grey = "#555555";

// A text as a gnuplot string in single quotes: each quote doubled.
std::string quoted(std::string_view text);

// A number for a script, to nine digits; for a reader, to six.
std::string number_text(double value);
std::string short_text(double value);

// The picture's format and size, for the script: "set terminal ...",
// "set output ...", UTF-8 text, an opaque white background and no
// enhanced-text markup, so that a title is drawn as it is written.
struct frame {
  picture_format format = picture_format::png;
  picture_size size{900, 540};  // pixels, or centimetres for PDF
  language lang = language::en;
};

// The size a kind of picture takes unless --size gives one: `pixels` for
// PNG and SVG, the same at 40 pixels a centimetre for PDF.
picture_size default_size(picture_format format, picture_size pixels);

std::string terminal(const frame& f, const std::string& file);

// A text in the frame's language.
struct words {
  const char* en;
  const char* ru;
};

inline const char* in(const frame& f, const words& w) { return f.lang == language::ru ? w.ru : w.en; }

}  // namespace plot
