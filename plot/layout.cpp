#include "layout.hpp"

#include <algorithm>
#include <cmath>

namespace plot {
namespace {

std::string at_screen(double fraction) { return "at screen " + short_text(std::round(fraction * 1e5) / 1e5); }

// Room for a legend entry's sample line and the gaps around it, in
// characters (gnuplot's samplen 3 and its spacing).
constexpr double sample_chars = 5.5;

}  // namespace

legend_entry series_entry(const frame& f, std::string text, std::size_t k, bool line, bool point, double linewidth,
                          double pointsize) {
  const series_style s = style_of(k);
  const std::string colour = std::string("linecolor rgb '") + s.colour + "'";
  legend_entry e{std::move(text), "", ""};
  if (line) e.line = colour + " dashtype " + std::to_string(s.dash) + " linewidth " + short_text(linewidth);
  if (point) e.point = "pointtype " + std::to_string(s.point) + " pointsize " + point_size(f, pointsize) + " " + colour;
  return e;
}

layout::layout(const frame& f, std::string title, std::size_t columns, std::vector<panel_texts> panels,
               std::vector<std::vector<legend_entry>> legends)
    : f_(f),
      title_(std::move(title)),
      columns_(std::max<std::size_t>(columns, 1)),
      rows_((panels.size() + columns_ - 1) / columns_),
      panels_(std::move(panels)),
      legends_(std::move(legends)) {
  const picture_size size = pixels_of(f);
  width_ = size.width;
  height_ = size.height;
  line_ = line_pixels(f);
  char_ = character_pixels(f);
  const double cell_w = width_ / static_cast<double>(columns_);

  // The title, a fifth larger than the rest, wrapped to the picture's width.
  title_lines_ = wrapped(title_, (width_ - 2 * char_) / (1.2 * char_));
  title_h_ = title_.empty() ? 0.3 * line_ : (static_cast<double>(title_lines_.size()) * 1.2 + 0.5) * line_;

  // Each column's legend: as many columns of entries as fit its width,
  // each entry's text wrapped to its column.
  legends_.resize(columns_);
  places_.resize(columns_);
  double legend_lines = 0;
  for (std::size_t c = 0; c < columns_; ++c) {
    const std::vector<legend_entry>& entries = legends_[c];
    if (entries.empty()) continue;
    legend_place& p = places_[c];
    const double available = cell_w / char_ - 1;
    std::size_t longest = 0;
    for (const legend_entry& e : entries) longest = std::max(longest, characters(e.text));
    const double wanted = std::min<double>(static_cast<double>(longest), 26) + sample_chars;
    p.key_columns = std::clamp<std::size_t>(static_cast<std::size_t>(available / wanted), 1, entries.size());
    const std::size_t rows = (entries.size() + p.key_columns - 1) / p.key_columns;
    p.key_columns = (entries.size() + rows - 1) / rows;
    p.text_chars = std::min(available / static_cast<double>(p.key_columns) - sample_chars, static_cast<double>(longest));
    p.row_lines.assign(rows, 0);
    for (std::size_t j = 0; j < entries.size(); ++j) {
      p.lines.push_back(wrapped(entries[j].text, p.text_chars));
      p.row_lines[j / p.key_columns] = std::max(p.row_lines[j / p.key_columns], static_cast<double>(p.lines.back().size()));
    }
    double total = 0;
    for (const double r : p.row_lines) total += r;
    legend_lines = std::max(legend_lines, total);
  }
  legend_h_ = legend_lines > 0 ? (legend_lines + 0.7) * line_ : 0;

  // The margins, from the widest tick labels and the axis labels' lines;
  // then the labels wrapped to their axes, and the margins again.
  std::size_t ytick = 0, y2tick = 0, xtick = 0, xtick_lines = 1;
  bool above = false, y2 = false;
  for (const panel_texts& p : panels_) {
    ytick = std::max(ytick, p.ytick_chars);
    y2tick = std::max(y2tick, p.y2tick_chars);
    xtick = std::max(xtick, p.xtick_chars);
    xtick_lines = std::max(xtick_lines, p.xtick_lines);
    above = above || p.label_above;
    y2 = y2 || !p.y2label.empty();
  }
  for (int pass = 0; pass < 2; ++pass) {
    // The y labels stand level above their axes, as headings: no text of
    // the picture is turned.
    left_ = char_ * (static_cast<double>(ytick) + 1.5);
    right_ = y2 ? char_ * (static_cast<double>(y2tick) + 1.5) : char_ * std::max(2.0, static_cast<double>(xtick) / 2 + 0.5);
    top_ = (1.3 + static_cast<double>(std::max(ylabel_lines_, y2label_lines_))) * line_ + (above ? 1.2 * line_ : 0);
    bottom_ = line_ * (static_cast<double>(xlabel_lines_ + xtick_lines) + 1.1);
    const double cell_h = (height_ - title_h_ - legend_h_) / static_cast<double>(std::max<std::size_t>(rows_, 1));
    plot_w_ = std::max(1.0, cell_w - left_ - right_);
    plot_h_ = std::max(1.0, cell_h - top_ - bottom_);
    xlabel_lines_ = ylabel_lines_ = y2label_lines_ = 0;
    for (const panel_texts& p : panels_) {
      if (!p.xlabel.empty()) xlabel_lines_ = std::max(xlabel_lines_, wrapped(p.xlabel, plot_w_ / char_).size());
      const double heading = (p.y2label.empty() ? cell_w - char_ : cell_w / 2 - char_) / char_;
      if (!p.ylabel.empty()) ylabel_lines_ = std::max(ylabel_lines_, wrapped(p.ylabel, heading).size());
      if (!p.y2label.empty()) y2label_lines_ = std::max(y2label_lines_, wrapped(p.y2label, heading).size());
    }
  }
}

std::string layout::title() const {
  // Above the axes' headings: gnuplot sets a title a line above the plot.
  const double up = static_cast<double>(std::max(ylabel_lines_, y2label_lines_)) + 0.5;
  return "set title " + quoted_lines(title_lines_) + " " + title_font(f_) + " offset 0," + short_text(up) + "\n";
}

std::string layout::multiplot() const {
  return "set multiplot title " + quoted_lines(title_lines_) + " " + title_font(f_) + "\n";
}

std::string layout::panel(std::size_t k) const {
  const std::size_t c = k % columns_;
  const std::size_t r = k / columns_;
  const double cell_w = width_ / static_cast<double>(columns_);
  const double cell_h = (height_ - title_h_ - legend_h_) / static_cast<double>(rows_);
  const double x0 = static_cast<double>(c) * cell_w;
  const double y_top = height_ - title_h_ - static_cast<double>(r) * cell_h;
  const panel_texts& p = panels_[k];
  std::string s = "set lmargin " + at_screen((x0 + left_) / width_) + "\nset rmargin " +
                  at_screen((x0 + cell_w - right_) / width_) + "\nset tmargin " + at_screen((y_top - top_) / height_) +
                  "\nset bmargin " + at_screen((y_top - cell_h + bottom_) / height_) + "\n";
  s += "set xlabel " + (p.xlabel.empty() ? std::string("''") : quoted_lines(wrapped(p.xlabel, plot_w_ / char_))) +
       "\nset ylabel ''\nset y2label ''\n";
  // The y axes' labels, level, above the plot: the first at the cell's
  // left edge, the second ending at its right edge.
  const double heading = (p.y2label.empty() ? cell_w - char_ : cell_w / 2 - char_) / char_;
  const double heading_lines = static_cast<double>(std::max(ylabel_lines_, y2label_lines_));
  const std::string heading_y = ", screen " + short_text(std::round((y_top - 0.6 * line_) / height_ * 1e5) / 1e5);
  (void)heading_lines;
  s += "set label 3 " + (p.ylabel.empty() ? std::string("''") : quoted_lines(wrapped(p.ylabel, heading))) + " " +
       at_screen((x0 + 0.5 * char_) / width_) + heading_y + " left front\n";
  if (!p.y2label.empty()) {
    s += "set label 4 " + quoted_lines(wrapped(p.y2label, heading)) + " " + at_screen((x0 + cell_w - 0.5 * char_) / width_) +
         heading_y + " right front\n";
  } else {
    s += "unset label 4\n";
  }
  s += "unset key\n";
  if (!lowest(k)) return s;
  // The legend below the lowest panel of the column, centred in it: a
  // sample and a text per entry, row by row.
  const legend_place& place = places_[c];
  const std::vector<legend_entry>& entries = legends_[c];
  const double entry_w = (place.text_chars + sample_chars) * char_;
  const double x_start = x0 + std::max(0.5 * char_, (cell_w - static_cast<double>(place.key_columns) * entry_w) / 2);
  double y = legend_h_ - 0.7 * line_;
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const std::size_t column = j % place.key_columns;
    if (column == 0 && j > 0) y -= place.row_lines[j / place.key_columns - 1] * line_;
    const double x = x_start + static_cast<double>(column) * entry_w;
    const std::string at_y = ", screen " + short_text(std::round(y / height_ * 1e5) / 1e5);
    const std::string tag = std::to_string(1000 + j);
    const legend_entry& e = entries[j];
    if (!e.line.empty()) {
      s += "set arrow " + tag + " from " + at_screen((x + 0.3 * char_) / width_).substr(3) + at_y + " to " +
           at_screen((x + 3.3 * char_) / width_).substr(3) + at_y + " nohead front " + e.line + "\n";
    }
    if (!e.point.empty()) {
      s += "set label " + tag + " '' " + at_screen((x + 1.8 * char_) / width_) + at_y + " point " + e.point + " front\n";
    }
    s += "set label " + std::to_string(2000 + j) + " " + quoted_lines(place.lines[j]) + " " +
         at_screen((x + 4.2 * char_) / width_) + at_y + " left front\n";
  }
  return s;
}

bool layout::lowest(std::size_t k) const {
  const std::size_t r = k / columns_;
  return (r + 1 == rows_ || k + columns_ >= panels_.size()) && !legends_[k % columns_].empty();
}

std::string layout::after(std::size_t k) const {
  if (!lowest(k)) return "";
  std::string s;
  for (std::size_t j = 0; j < legends_[k % columns_].size(); ++j) {
    s += "unset arrow " + std::to_string(1000 + j) + "\nunset label " + std::to_string(1000 + j) + "\nunset label " +
         std::to_string(2000 + j) + "\n";
  }
  return s;
}

}  // namespace plot
