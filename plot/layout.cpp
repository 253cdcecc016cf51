#include "layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace plot {
namespace {

std::string at_screen(double fraction) { return "at screen " + short_text(std::round(fraction * 1e5) / 1e5); }
std::string screen(double fraction) { return "screen " + short_text(std::round(fraction * 1e5) / 1e5); }

// Room for a legend entry's sample line and the gaps around it, in
// characters (gnuplot's samplen 3 and its spacing).
constexpr double sample_chars = 5.5;

// The widest text of a legend entry before it is wrapped, in characters.
constexpr double widest_entry_chars = 26;

// gnuplot draws a label's first line at the height it is given and the
// others below it; a line's text reaches half a line above and below.
// Between a y label and the plot: the half line of the top tick label and a
// little more. Under a plot: the tick labels, the x label and their gaps.
constexpr double heading_gap_lines = 0.65;
constexpr double above_label_lines = 1.3;  // a label in the margin above the plot
constexpr double shared_bottom_lines = 0.85;
constexpr double axis_gap_lines = 1.1;
// Between two legends stacked beside the panels.
constexpr double group_gap_lines = 0.8;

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

layout::legend_place layout::place_legend(const std::vector<legend_entry>& entries, double width_chars,
                                          std::size_t most_columns) const {
  legend_place best;
  if (entries.empty()) return best;
  std::size_t longest = 0;
  for (const legend_entry& e : entries) longest = std::max(longest, characters(e.text));
  // Of the counts of columns whose texts keep a readable width, the one
  // whose wrapped entries, run down the columns in turn, take the fewest
  // lines; of those, the fewest columns.
  for (std::size_t columns = 1; columns <= std::min(entries.size(), most_columns); ++columns) {
    const double text_chars = std::min(width_chars / static_cast<double>(columns) - sample_chars, static_cast<double>(longest));
    if (columns > 1 && text_chars < std::min<double>(static_cast<double>(longest), widest_entry_chars / 2)) break;
    legend_place p;
    p.text_chars = text_chars;
    std::vector<double> heights;
    double most = 0, total = 0;
    for (const legend_entry& e : entries) {
      p.lines.push_back(wrapped(e.text, p.text_chars));
      heights.push_back(static_cast<double>(p.lines.back().size()));
      most = std::max(most, heights.back());
      total += heights.back();
    }
    // The lowest height whose columns, filled in order, hold every entry.
    for (double height = std::max(most, std::ceil(total / static_cast<double>(columns)));; ++height) {
      std::size_t column = 0;
      double used = 0;
      p.column.clear();
      p.offset.clear();
      for (const double h : heights) {
        if (used + h > height) {
          ++column;
          used = 0;
        }
        p.column.push_back(column);
        p.offset.push_back(used);
        used += h;
      }
      if (column < columns) {
        p.key_columns = column + 1;
        p.total_lines = height;
        break;
      }
    }
    if (p.key_columns != columns) continue;  // as few lines in fewer columns
    if (best.lines.empty() || p.total_lines < best.total_lines) best = std::move(p);
  }
  return best;
}

layout::layout(const frame& f, std::string title, std::size_t columns, std::vector<panel_texts> panels,
               std::vector<std::vector<legend_entry>> legends, std::vector<std::size_t> spans)
    : f_(f),
      title_(std::move(title)),
      columns_(std::max<std::size_t>(columns, 1)),
      rows_(std::max<std::size_t>((panels.size() + columns_ - 1) / columns_, 1)),
      panels_(std::move(panels)),
      legends_(std::move(legends)),
      spans_(std::move(spans)) {
  const picture_size size = pixels_of(f);
  width_ = size.width;
  height_ = size.height;
  line_ = line_pixels(f);
  char_ = character_pixels(f);
  legends_.resize(columns_);
  spans_.resize(columns_, 1);
  for (std::size_t c = 0; c < columns_; ++c) spans_[c] = std::clamp<std::size_t>(spans_[c], 1, columns_ - c);

  wrap_title();

  // Each legend: as many columns of entries as fit the width of the columns
  // of panels it spans, each entry's text wrapped to its column.
  places_.resize(columns_);
  double legend_lines = 0;
  for (std::size_t c = 0; c < columns_; ++c) {
    places_[c] = place_legend(legends_[c], static_cast<double>(spans_[c]) * width_ / static_cast<double>(columns_) / char_ - 1);
    legend_lines = std::max(legend_lines, places_[c].total_lines);
  }
  legend_h_ = legend_lines > 0 ? (legend_lines + 0.7) * line_ : 0;
  margins();

  // The legends go beside the panels instead, stacked in one column at the
  // right, where that leaves the plots more room: a plot's width up to
  // twice its height times its height up to its width, so that a plot far
  // wider than high (a long legend below) or far higher than wide (a wide
  // legend beside) gains nothing from its length.
  auto room = [&] { return std::min(plot_w_, 2 * plot_h_) * std::min(plot_h_, plot_w_); };
  std::size_t longest = 0;
  std::size_t groups = 0;
  for (const auto& entries : legends_) {
    groups += !entries.empty();
    for (const legend_entry& e : entries) longest = std::max(longest, characters(e.text));
  }
  if (groups > 0) {
    // Below is the usual place: beside only where it gains much.
    double best = room();
    const std::vector<legend_place> below = places_;
    const double below_h = legend_h_;
    std::optional<std::vector<legend_place>> best_side;
    for (const double wanted : {26.0, 30.0, 34.0, 38.0}) {
      const double text_chars = std::min(static_cast<double>(longest), wanted);
      std::vector<legend_place> side(columns_);
      double lines = 0;
      for (std::size_t c = 0; c < columns_; ++c) {
        if (legends_[c].empty()) continue;
        side[c] = place_legend(legends_[c], text_chars + sample_chars, 1);
        lines += side[c].total_lines + (lines > 0 ? group_gap_lines : 0);
      }
      legend_w_ = (text_chars + sample_chars + 1) * char_;
      legend_h_ = 0;
      margins();
      const bool fits = legend_w_ <= 0.45 * width_ && lines * line_ <= height_ - title_h_ - top_[0] - line_;
      if (fits && room() > 1.15 * best) {
        best = room() / 1.15;
        best_side = side;
      }
      if (text_chars == static_cast<double>(longest)) break;
    }
    const auto place = [&](bool beside) {
      beside_ = beside;
      places_ = beside_ ? *best_side : below;
      legend_w_ = 0;
      for (const legend_place& p : places_) {
        if (beside_ && !p.lines.empty()) legend_w_ = std::max(legend_w_, (p.text_chars + sample_chars + 1) * char_);
      }
      legend_h_ = beside_ ? 0 : below_h;
      margins();
    };
    place(best_side.has_value());
    if (columns_ == 1) {
      // gnuplot centres a plot's title on the plot: it is wrapped to the
      // width that keeps it inside the picture there; where its lines then
      // leave the legend beside no room, the legend goes below.
      wrap_title();
      margins();
      double lines = 0;
      for (const legend_place& p : places_) {
        if (!p.lines.empty()) lines += p.total_lines + (lines > 0 ? group_gap_lines : 0);
      }
      if (beside_ && lines * line_ > height_ - title_h_ - top_[0] - 0.5 * line_) {
        place(false);
        wrap_title();
        margins();
      }
    }
  } else if (columns_ == 1) {
    wrap_title();
    margins();
  }
}

void layout::wrap_title() {
  // A fifth larger than the rest of the text; centred on the picture, or on
  // the plot of a picture of one panel.
  double width = width_;
  if (columns_ == 1 && plot_w_ > 0) {
    const double centre = left_ + plot_w_ / 2;
    width = 2 * std::min(centre, width_ - centre);
  }
  title_lines_ = wrapped(title_, (width - 2 * char_) / (1.2 * char_));
  title_h_ = title_.empty() ? 0.3 * line_ : (static_cast<double>(title_lines_.size()) * 1.2 + 0.5) * line_;
}

void layout::margins() {
  std::size_t ytick = 0, y2tick = 0, xtick = 0;
  bool y2 = false;
  for (const panel_texts& p : panels_) {
    ytick = std::max(ytick, p.ytick_chars);
    y2tick = std::max(y2tick, p.y2tick_chars);
    xtick = std::max(xtick, p.xtick_chars);
    y2 = y2 || !p.y2label.empty();
  }
  const double cell_w = (width_ - legend_w_) / static_cast<double>(columns_);
  xlabel_lines_.assign(rows_, 0);
  top_.assign(rows_, 0);
  bottom_.assign(rows_, 0);
  // Twice: the labels are wrapped to the plots' widths, and their lines
  // give the margins.
  for (int pass = 0; pass < 2; ++pass) {
    // The y labels stand level above their axes, as headings: no text of
    // the picture is turned.
    // Tick labels are digits, signs and an e, wider than text's average.
    const double tick = 0.68 * 15.6 * picture_scale(f_) * f_.font_scale;
    left_ = tick * static_cast<double>(ytick) + 1.5 * char_;
    right_ = y2 ? tick * static_cast<double>(y2tick) + 1.5 * char_
                : std::max(2.0 * char_, tick * static_cast<double>(xtick) / 2 + 0.5 * char_);
    const double headings = static_cast<double>(std::max(ylabel_lines_, y2label_lines_));
    double text_h = 0;
    for (std::size_t r = 0; r < rows_; ++r) {
      bool above = false, shared = true;
      std::size_t xtick_lines = 1;
      for (std::size_t k = r * columns_; k < std::min(panels_.size(), (r + 1) * columns_); ++k) {
        above = above || panels_[k].label_above;
        shared = shared && panels_[k].x_shared;
        xtick_lines = std::max(xtick_lines, panels_[k].xtick_lines);
      }
      top_[r] = (0.2 + headings + heading_gap_lines + (above ? above_label_lines : 0)) * line_;
      bottom_[r] = shared ? shared_bottom_lines * line_
                          : line_ * (static_cast<double>(xtick_lines + xlabel_lines_[r]) + axis_gap_lines);
      text_h += top_[r] + bottom_[r];
    }
    plot_w_ = std::max(1.0, cell_w - left_ - right_);
    plot_h_ = std::max(1.0, (height_ - title_h_ - legend_h_ - text_h) / static_cast<double>(rows_));
    ylabel_lines_ = y2label_lines_ = 0;
    xlabel_lines_.assign(rows_, 0);
    for (std::size_t k = 0; k < panels_.size(); ++k) {
      const panel_texts& p = panels_[k];
      if (!p.xlabel.empty() && !p.x_shared) {
        xlabel_lines_[k / columns_] = std::max(xlabel_lines_[k / columns_], wrapped(p.xlabel, plot_w_ / char_).size());
      }
      const double heading = (p.y2label.empty() ? cell_w - char_ : cell_w / 2 - char_) / char_;
      if (!p.ylabel.empty()) ylabel_lines_ = std::max(ylabel_lines_, wrapped(p.ylabel, heading).size());
      if (!p.y2label.empty()) y2label_lines_ = std::max(y2label_lines_, wrapped(p.y2label, heading).size());
    }
  }
}

double layout::cell_top(std::size_t row) const {
  double y = height_ - title_h_;
  for (std::size_t r = 0; r < row; ++r) y -= row_height(r);
  return y;
}

std::string layout::title() const {
  // Above the axes' headings: gnuplot sets a title, its last line, just
  // above the plot; it is raised to the top of the panel's cell.
  const title_place place = gnuplot_title_place(f_);
  const double up = (top_[0] + 0.1 * line_) / place.unit - place.bottom_units;
  return "set title " + quoted_lines(title_lines_) + " " + title_font(f_) + " offset 0," +
         short_text(std::round(std::max(0.0, up) * 100) / 100) + "\n";
}

std::string layout::multiplot() const {
  return "set multiplot title " + quoted_lines(title_lines_) + " " + title_font(f_) + "\n";
}

bool layout::heading_covers(std::size_t k, double from, double to) const {
  const panel_texts& p = panels_[k];
  const double cell_w = (width_ - legend_w_) / static_cast<double>(columns_);
  const double heading = (p.y2label.empty() ? cell_w - char_ : cell_w / 2 - char_) / char_;
  std::size_t widest = 0;
  for (const std::string& line : wrapped(p.ylabel, heading)) widest = std::max(widest, characters(line));
  // The heading starts half a character into the cell, the plot `left_`.
  const double end = 0.5 * char_ + static_cast<double>(widest) * char_ - left_;
  bool covered = !p.ylabel.empty() && from < end + char_;
  if (!p.y2label.empty()) {
    std::size_t widest2 = 0;
    for (const std::string& line : wrapped(p.y2label, heading)) widest2 = std::max(widest2, characters(line));
    const double start = cell_w - 0.5 * char_ - static_cast<double>(widest2) * char_ - left_;
    covered = covered || to > start - char_;
  }
  return covered;
}

std::string layout::panel(std::size_t k) const {
  const std::size_t c = k % columns_;
  const std::size_t r = k / columns_;
  const double cell_w = (width_ - legend_w_) / static_cast<double>(columns_);
  const double x0 = static_cast<double>(c) * cell_w;
  const double y_top = cell_top(r);
  const double plot_top = y_top - top_[r];
  const panel_texts& p = panels_[k];
  std::string s = "set lmargin " + at_screen((x0 + left_) / width_) + "\nset rmargin " +
                  at_screen((x0 + cell_w - right_) / width_) + "\nset tmargin " + at_screen(plot_top / height_) +
                  "\nset bmargin " + at_screen((plot_top - plot_h_) / height_) + "\n";
  s += "set xlabel " +
       (p.xlabel.empty() || p.x_shared ? std::string("''") : quoted_lines(wrapped(p.xlabel, plot_w_ / char_))) +
       "\nset ylabel ''\nset y2label ''\n";
  // The y axes' labels, level, above the plot: the first at the cell's
  // left edge, the second ending at its right edge.
  const double heading = (p.y2label.empty() ? cell_w - char_ : cell_w / 2 - char_) / char_;
  const std::string heading_y = ", " + screen((y_top - 0.7 * line_) / height_);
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
  // The legend: below the lowest panel of the columns it spans, centred
  // under them; or beside the plot, from its top down. A sample and a text
  // per entry, row by row.
  const legend_place& place = places_[c];
  const std::vector<legend_entry>& entries = legends_[c];
  const double entry_w = (place.text_chars + sample_chars) * char_;
  const double span_w = static_cast<double>(spans_[c]) * cell_w;
  const double x_start = beside_ ? width_ - legend_w_ + 0.5 * char_
                                 : x0 + std::max(0.5 * char_, (span_w - static_cast<double>(place.key_columns) * entry_w) / 2);
  // The entries run down each column of the legend in turn; beside the
  // panels, each legend below the one before.
  double first_y = legend_h_ - 0.7 * line_;
  if (beside_) {
    first_y = cell_top(0) - top_[0] + 0.5 * line_;
    for (std::size_t before = 0; before < c; ++before) {
      if (!places_[before].lines.empty()) first_y -= (places_[before].total_lines + group_gap_lines) * line_;
    }
  }
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const double y = first_y - place.offset[j] * line_;
    const double x = x_start + static_cast<double>(place.column[j]) * entry_w;
    const std::string at_y = ", " + screen(y / height_);
    const std::string tag = std::to_string(1000 + j);
    const legend_entry& e = entries[j];
    if (!e.line.empty()) {
      // A line type of its own per sample: gnuplot's SVG terminal draws
      // arrows one after another as one path, in the first one's dash,
      // while their colour, width and line type stay.
      s += "set arrow " + tag + " from " + screen((x + 0.3 * char_) / width_) + at_y + " to " +
           screen((x + 3.3 * char_) / width_) + at_y + " nohead front linetype " + std::to_string(j + 1) + " " + e.line +
           "\n";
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
