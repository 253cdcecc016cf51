// How every picture looks: the terminal of its format and size, its text
// sized in proportion to the picture, its texts in the chosen language, and
// the style of each series it draws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The same without the point type, for lines alone, and the colour alone.
std::string line_words(std::size_t k);
std::string colour_words(std::size_t k);

// The grey of references (slopes, the switch-off time, the exact heat).
inline constexpr const char* reference_grey = "#555555";

// A text as every format draws it on one line: UTF-8 throughout (each part
// that is not UTF-8 U+FFFD, as an SVG of other bytes is no XML), every
// control character of either range (C0 and DEL would end the command;
// the cairo terminals draw C1 as one glyph across the whole picture) and
// the line and paragraph separators (which break a line that the layout
// planned as one) a blank, and a noncharacter (drawn like C1) U+FFFD.
std::string drawable(std::string_view text);

// Whether a text is UTF-8 throughout.
bool is_utf8(std::string_view text);

// A text as a gnuplot string in single quotes: drawable, each quote
// doubled. Inside single quotes gnuplot reads no backslash, backquote or
// macro: whatever the text, it stays a string.
std::string quoted(std::string_view text);

// Lines of text as one gnuplot string expression: each line quoted, the
// lines joined by line ends ('a'."\n".'b').
std::string quoted_lines(const std::vector<std::string>& lines);

// A text broken at blanks into lines of at most `width` characters (a word
// longer than that stands on a line of its own, cut with an ellipsis).
std::vector<std::string> wrapped(std::string_view text, double width);

// The characters of a UTF-8 text.
std::size_t characters(std::string_view text);

// A number for a script, to nine digits; for a reader, to six.
std::string number_text(double value);
std::string short_text(double value);

// The picture's format and size and the size of its text, for the script:
// "set terminal ...", "set output ...", UTF-8 text, an opaque white
// background and no enhanced-text markup, so that a title is drawn as it
// is written.
struct frame {
  picture_format format = picture_format::png;
  picture_size size{900, 540};  // pixels, or centimetres for PDF
  language lang = language::en;
  double font_scale = 1;        // --font-scale
};

// The size a kind of picture takes unless --size gives one: `pixels` for
// PNG and SVG, the same at 40 pixels a centimetre for PDF.
picture_size default_size(picture_format format, picture_size pixels);

// The picture's size in pixels, a PDF's at 40 pixels a centimetre.
picture_size pixels_of(const frame& f);

// How large the picture's text and lines are against those of a picture of
// 900 by 540 pixels: its height, or 0.6 of its width where that is less,
// over 540. Text is that times --font-scale.
double picture_scale(const frame& f);

// The text's font size in the terminal's points: 11 in a PNG of 540 pixels,
// and in proportion; the title's a fifth larger.
double font_points(const frame& f);

// The text's measures in pixels (a PDF's at 40 a centimetre): the height of
// a line and the width of an average character.
double line_pixels(const frame& f);
double character_pixels(const frame& f);

// Where gnuplot sets a plot's title: the unit of its offsets (the
// terminal's character height) in pixels, and how far, in those units, the
// title's last line ends above the plot at offset 0; as gnuplot 5.4's
// cairo and SVG terminals draw them.
struct title_place {
  double unit;
  double bottom_units;
};
title_place gnuplot_title_place(const frame& f);

// The title's font, a fifth larger than the rest: "font ',N'".
std::string title_font(const frame& f);

// A point size for the script, `size` at the picture's scale, and the
// pixels a point of size 1 takes.
std::string point_size(const frame& f, double size);
double point_size_pixels(const frame& f);

std::string terminal(const frame& f, const std::string& file);

// A text in the frame's language.
struct words {
  const char* en;
  const char* ru;
};

inline const char* in(const frame& f, const words& w) { return f.lang == language::ru ? w.ru : w.en; }

// The Russian form for a count n: "1 шаг", "2 шага", "5 шагов".
const char* russian_plural(std::size_t n, const char* one, const char* few, const char* many);

}  // namespace plot
