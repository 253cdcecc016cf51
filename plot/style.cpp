#include "style.hpp"

#include <cstdio>
#include <stdexcept>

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

std::string quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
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

std::string terminal(const frame& f, const std::string& file) {
  std::string s;
  const std::string w = number_text(f.size.width);
  const std::string h = number_text(f.size.height);
  switch (f.format) {
    case picture_format::png:
      s = "set terminal pngcairo size " + w + "," + h + " noenhanced background rgb 'white' font 'sans,11'\n";
      break;
    case picture_format::svg:
      s = "set terminal svg size " + w + "," + h + " fixed noenhanced background rgb 'white' font 'sans,12'\n";
      break;
    case picture_format::pdf:
      s = "set terminal pdfcairo size " + w + "cm," + h + "cm noenhanced background rgb 'white' font 'sans,9'\n";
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
