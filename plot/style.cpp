#include "style.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "support/utf16.hpp"

namespace plot {
namespace {

// Black, then Tol's muted colours from the darkest.
constexpr const char* colours[max_series] = {"#000000", "#332288", "#CC6677", "#117733", "#882255",
                                             "#44AA99", "#999933", "#AA4499", "#88CCEE", "#DDCC77"};
// Filled circle, square, triangles up and down, diamond, pentagon, then the
// open circle, square, triangle and diamond. The marks of the heat study
// (points 2 and 3, the cross and the star) are none of them.
constexpr int points[max_series] = {7, 5, 9, 11, 13, 15, 6, 4, 8, 12};
// gnuplot's five dash types, then five patterns of its own.
constexpr int dashes[max_series] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

series_style style_of(std::size_t k) {
  if (k >= max_series) throw std::logic_error("more series than styles");
  return {colours[k], points[k], dashes[k]};
}

std::string style_words(std::size_t k) {
  const series_style s = style_of(k);
  return "linecolor rgb '" + std::string(s.colour) + "' pointtype " + std::to_string(s.point) + " dashtype " +
         std::to_string(s.dash);
}

std::string line_words(std::size_t k) {
  const series_style s = style_of(k);
  return "linecolor rgb '" + std::string(s.colour) + "' dashtype " + std::to_string(s.dash);
}

std::string colour_words(std::size_t k) { return "linecolor rgb '" + std::string(style_of(k).colour) + "'"; }

namespace {

// The characters of a text, decoded as the consoles decode it: each part
// that is not UTF-8 one U+FFFD, a surrogate pair one character.
std::u32string characters_of(std::string_view text) {
  std::u16string units;
  support::utf16_decoder decoder;
  decoder.decode(text, units);
  decoder.finish(units);
  std::u32string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    char32_t c = units[k];
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++k] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

std::string utf8_of(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

bool is_utf8(std::string_view text) { return utf8_of(characters_of(text)) == text; }

std::string drawable(std::string_view text) {
  std::u32string kept = characters_of(text);
  for (char32_t& c : kept) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
      c = ' ';
    } else if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) {
      c = 0xFFFD;
    }
  }
  return utf8_of(kept);
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : drawable(text)) {
    if (c == '\'') out += '\'';
    // gnuplot's SVG terminal writes '>' as it stands, and XML text may not
    // hold "]]>": a word joiner, which draws as nothing, keeps them apart.
    if (c == '>' && out.size() >= 3 && out.compare(out.size() - 2, 2, "]]") == 0) out += "\xE2\x81\xA0";  // U+2060
    out += c;
  }
  return out + "'";
}

std::string quoted_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += ".\"\\n\".";
    out += quoted(lines[k]);
  }
  return lines.empty() ? "''" : out;
}

std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

namespace {

// The first `n` characters of a UTF-8 text.
std::string first_characters(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 && seen++ == n) return std::string(text.substr(0, k));
  }
  return std::string(text);
}

}  // namespace

std::vector<std::string> wrapped(std::string_view text, double width) {
  const std::size_t most = width < 4 ? 4 : static_cast<std::size_t>(width);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    std::string word(text.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at));
    at = blank == std::string_view::npos ? text.size() : blank + 1;
    if (word.empty()) continue;
    if (characters(word) > most) word = first_characters(word, most - 1) + "…";
    if (!line.empty() && characters(line) + 1 + characters(word) > most) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string short_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

picture_size default_size(picture_format format, picture_size pixels) {
  if (format != picture_format::pdf) return pixels;
  return {pixels.width / 40, pixels.height / 40};
}

picture_size pixels_of(const frame& f) {
  if (f.format != picture_format::pdf) return f.size;
  return {f.size.width * 40, f.size.height * 40};
}

double picture_scale(const frame& f) {
  const picture_size p = pixels_of(f);
  return std::min(p.height, 0.6 * p.width) / 540;
}

double font_points(const frame& f) {
  // The terminals' points differ: a PNG's 11 points at 540 pixels give
  // digits 11 pixels high; SVG counts its font in pixels, a third more for
  // the same; pdfcairo draws two thirds of the size it is given, and 16.6
  // there makes text of 12.3 points in a PDF of 25 by 15 cm.
  const double base = f.format == picture_format::png ? 11 : f.format == picture_format::svg ? 14.67 : 16.6;
  return base * picture_scale(f) * f.font_scale;
}

double line_pixels(const frame& f) {
  // gnuplot's SVG terminal sets lines of text farther apart than cairo's,
  // by about a tenth, for text of the same size.
  const double svg = f.format == picture_format::svg ? 1.1 : 1;
  return svg * 1.3 * 15.6 * picture_scale(f) * f.font_scale;
}

double character_pixels(const frame& f) {
  // An average character of the sans font, digits among them: about 0.58 of
  // the font's size in English text, 0.62 in Russian.
  const double em = f.lang == language::ru ? 0.62 : 0.58;
  return em * 15.6 * picture_scale(f) * f.font_scale;
}

const char* russian_plural(std::size_t n, const char* one, const char* few, const char* many) {
  const std::size_t tens = n % 100;
  const std::size_t units = n % 10;
  if (units == 1 && tens != 11) return one;
  if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return few;
  return many;
}

title_place gnuplot_title_place(const frame& f) {
  switch (f.format) {
    case picture_format::png:
      return {0.838 * line_pixels(f), 1.06};
    case picture_format::svg:
      return {1.087 / 1.1 * line_pixels(f), 1.28};
    case picture_format::pdf:
      break;
  }
  return {0.896 * line_pixels(f), 1.05};
}

std::string title_font(const frame& f) { return "font '," + short_text(std::round(font_points(f) * 12) / 10) + "'"; }

namespace {

// gnuplot's SVG terminal draws a point of a size about 1.7 times as large
// as cairo's.
double svg_points(const frame& f) { return f.format == picture_format::svg ? 0.6 : 1; }

}  // namespace

std::string point_size(const frame& f, double size) {
  return short_text(std::round(size * picture_scale(f) * svg_points(f) * 100) / 100);
}

double point_size_pixels(const frame& f) { return 7 * picture_scale(f); }

std::string terminal(const frame& f, const std::string& file) {
  std::string s;
  const std::string w = number_text(f.size.width);
  const std::string h = number_text(f.size.height);
  const std::string font = "font 'sans," + short_text(std::round(font_points(f) * 10) / 10) + "' linewidth " +
                           short_text(std::round(picture_scale(f) * 100) / 100);
  switch (f.format) {
    case picture_format::png:
      s = "set terminal pngcairo size " + w + "," + h + " noenhanced background rgb 'white' " + font + "\n";
      break;
    case picture_format::svg:
      s = "set terminal svg size " + w + "," + h + " fixed noenhanced background rgb 'white' " + font + "\n";
      break;
    case picture_format::pdf:
      s = "set terminal pdfcairo size " + w + "cm," + h + "cm noenhanced background rgb 'white' " + font + "\n";
      break;
  }
  // The dash types past gnuplot's five: long dash, dots, long-short, dash
  // and two dots, long dash and dot.
  s += "set dashtype 6 (12,4)\nset dashtype 7 (2,5)\nset dashtype 8 (12,4,4,4)\nset dashtype 9 (8,4,2,4,2,4)\n"
       "set dashtype 10 (16,4,2,4)\n";
  s += "set encoding utf8\nset output " + quoted(file) + "\n";
  return s;
}

}  // namespace plot
