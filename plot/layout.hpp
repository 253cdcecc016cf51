// Where a picture's panels, their axis labels and their legends go: a grid
// of panels whose margins hold their tick labels and axis labels at the
// picture's text size, a title above them and the legends outside the
// data: below the panels (a legend under the column or columns it belongs
// to) or, for a picture of one panel whose legend is long, beside it.
// Panels of a column may share their x axis, labelled under the lowest.
// Labels too long for their axis are wrapped, legends take as many columns
// as fit, so that every text lies inside the picture and none overlaps
// another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "style.hpp"

namespace plot {

// The texts of one panel's axes.
struct panel_texts {
  std::string xlabel;
  std::string ylabel;
  std::string y2label;           // empty: no second y axis
  std::size_t ytick_chars = 6;   // the widest tick label of each y axis
  std::size_t y2tick_chars = 0;
  std::size_t xtick_chars = 6;
  std::size_t xtick_lines = 1;   // tick labels of more than one line
  bool label_above = false;      // a label in the margin above the plot, under the y label
  bool x_shared = false;         // the x axis is the next row's panel's: no tick labels or x label here
};

// One entry of a legend: its text and its sample, a line, a point or both
// in the words of gnuplot's arrows and labels (none: a note).
struct legend_entry {
  std::string text;
  std::string line;   // "linecolor rgb '#...' dashtype N linewidth W", or empty
  std::string point;  // "pointtype N pointsize S linecolor rgb '#...'", or empty
};

// The sample of a series of style k, drawn with lines, points or both.
legend_entry series_entry(const frame& f, std::string text, std::size_t k, bool line, bool point, double linewidth = 2,
                          double pointsize = 1);

class layout {
 public:
  // `panels` row by row, `columns` of them in a row; `legends` holds each
  // column's legend entries (those of a column's panels, shown once, below
  // its lowest panel). `spans`, where given, is the number of columns each
  // column's legend spans (the columns it covers have none of their own).
  layout(const frame& f, std::string title, std::size_t columns, std::vector<panel_texts> panels,
         std::vector<std::vector<legend_entry>> legends, std::vector<std::size_t> spans = {});

  // "set title ..." of the picture, wrapped to its width.
  std::string title() const;
  // The multiplot's opening with its title, for a picture of several panels.
  std::string multiplot() const;
  // The margins and the axis labels of panel k, and, for the lowest panel
  // of a column, its legend, drawn with that panel's plot: gnuplot's own
  // legend is never shown, the curves' titles only name them in the script.
  std::string panel(std::size_t k) const;
  // What ends panel k after its plot: its legend removed.
  std::string after(std::size_t k) const;
  // A legend entry as the script names it.
  std::string entry(std::size_t, const std::string& text) const { return text; }

  // The size of a panel's plot in pixels, for the number of tick labels
  // that fit on it.
  double plot_width() const { return plot_w_; }
  double plot_height() const { return plot_h_; }
  // Whether panel k's y label, level above its plot, runs over the part of
  // the panel from `from` to `to` pixels right of the plot's left edge.
  bool heading_covers(std::size_t k, double from, double to) const;
  // Whether the legend stands beside the plot rather than below it.
  bool legend_beside() const { return beside_; }
  // Whether the text leaves a plot too little room: less than two and a
  // half lines of height or eight characters of width, or less than a fifth
  // of its row's height or its column's width.
  bool cramped() const {
    return plot_h_ < std::max(2.5 * line_, 0.2 * height_ / static_cast<double>(rows_)) ||
           plot_w_ < std::max(8 * char_, 0.2 * (width_ - legend_w_) / static_cast<double>(columns_));
  }

 private:
  struct legend_place {
    std::size_t key_columns = 1;
    double text_chars = 0;                        // the width of an entry's text
    std::vector<std::vector<std::string>> lines;  // each entry's, wrapped
    std::vector<std::size_t> column;              // each entry's column
    std::vector<double> offset;                   // and its lines below the column's top
    double total_lines = 0;                       // the tallest column's
  };
  bool lowest(std::size_t k) const;
  legend_place place_legend(const std::vector<legend_entry>& entries, double width_chars,
                            std::size_t most_columns = static_cast<std::size_t>(-1)) const;
  void margins();
  void wrap_title();
  double cell_top(std::size_t row) const;
  double row_height(std::size_t row) const { return top_[row] + plot_h_ + bottom_[row]; }

  frame f_;
  std::string title_;
  std::vector<std::string> title_lines_;
  std::size_t columns_;
  std::size_t rows_;
  std::vector<panel_texts> panels_;
  std::vector<std::vector<legend_entry>> legends_;
  std::vector<std::size_t> spans_;
  std::vector<legend_place> places_;
  bool beside_ = false;
  // In pixels (a PDF's at 40 a centimetre).
  double width_ = 0, height_ = 0, line_ = 0, char_ = 0;
  double left_ = 0, right_ = 0, title_h_ = 0, legend_h_ = 0, legend_w_ = 0;
  std::vector<double> top_, bottom_;  // each row's
  double plot_w_ = 0, plot_h_ = 0;
  std::size_t ylabel_lines_ = 1, y2label_lines_ = 0;
  std::vector<std::size_t> xlabel_lines_;  // each row's
};

}  // namespace plot
