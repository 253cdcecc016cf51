// A heat report's five heats, on an axis that shows how they differ: each
// rule a point of its own with its value and, where the exact heat is known
// (a program's own report, or the problem file a report was made from), the
// exact heat as a line and each rule's error as the stroke from it and in
// per cent beside the value. Each value stands on the far side of its
// point from the exact heat, clear of the line and the stroke.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <recout/cp866.hpp>

#include "axes.hpp"
#include "columns.hpp"
#include "heatquad/texts.hpp"
#include "layout.hpp"
#include "picture.hpp"

namespace plot {
namespace {

std::string scientific(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", value);
  return text;
}

// A rule's name under its point: the report's own label in Russian, its
// English name in English.
std::string rule_name(const frame& f, const std::string& label) {
  if (f.lang == language::ru) return label;
  static constexpr const char* english[] = {"left rectangles", "right rectangles", "central rectangles", "trapezoids",
                                            "Simpson's rule"};
  const auto& labels = heatquad::texts::rule_labels;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    std::string own = recout::utf8_from_cp866(labels[k].view());
    own.erase(own.find_last_not_of(' ') + 1);
    if (own == label) return english[k];
  }
  return label;
}

}  // namespace

picture heat_rules_picture(const heat_rules& data, const request& r, const known_report& known) {
  const frame& f = r.f;
  const std::string name = known.program.empty() ? r.source
                           : known.problem.empty() ? known.program
                                                   : known.program + " (" + known.problem + ")";
  const std::optional<double> exact = known.exact_heat;
  const std::size_t n = data.rules.size();
  const std::string joules = in(f, {"J", "Дж"});

  std::vector<legend_entry> legend;
  const std::string grey = std::string("linecolor rgb '") + reference_grey + "'";
  const std::string stroke = in(f, {"error against the exact heat", "погрешность относительно точной"});
  const std::string exact_title = exact ? std::string(in(f, {"exact heat ", "точная теплота "})) + scientific(*exact) + " " + joules : "";
  const std::string unknown = in(f, {"no exact heat is known for these data", "точная теплота для этих данных неизвестна"});
  if (exact) {
    legend = {{stroke, grey + " dashtype 1 linewidth 3", ""}, {exact_title, grey + " dashtype 2 linewidth 2", ""}};
  } else {
    legend = {{unknown, "", ""}};
  }
  // The rules' names under their points, wrapped to a point's share of the
  // axis.
  const double char_px = character_pixels(f);
  const double category_chars = 0.9 * (pixels_of(f).width * 0.85) / static_cast<double>(n) / char_px;
  std::vector<std::vector<std::string>> names;
  std::size_t name_lines = 1, name_chars = 0;
  bool name_cut = false;  // a word longer than a point's share
  for (const rule_heat& rule : data.rules) {
    const std::string name_text = rule_name(f, rule.label);
    names.push_back(wrapped(name_text, category_chars));
    name_lines = std::max(name_lines, names.back().size());
    for (const std::string& line : names.back()) {
      name_chars = std::max(name_chars, characters(line));
      name_cut = name_cut || (line.find("…") != std::string::npos && name_text.find("…") == std::string::npos);
    }
  }
  panel_texts texts;
  texts.ylabel = in(f, {"heat Q, J", "теплота Q, Дж"});
  texts.ytick_chars = 11;  // 5.1234e-05
  texts.xtick_chars = name_chars;
  texts.xtick_lines = name_lines;
  const layout l(f, title_of(r, name + in(f, {": the heat of the five quadrature rules", ": теплота по пяти квадратурным формулам"}) +
                                    (exact ? in(f, {", beside the exact heat", " рядом с точной"}) : "")),
                 1, {texts}, {legend});

  // The axis of heats: every heat and the exact one, with room above and
  // below for the two lines of a value.
  double low = exact.value_or(data.rules.front().heat);
  double high = low;
  for (const rule_heat& rule : data.rules) {
    low = std::min(low, rule.heat);
    high = std::max(high, rule.heat);
  }
  const double span = high > low ? high - low : std::fabs(high) * 0.01 + 1e-30;
  const double label_px = (exact ? 2.4 : 1.4) * line_pixels(f) + 2 * point_size_pixels(f);
  const double room = std::min(0.4, label_px / std::max(l.plot_height(), 1.0));
  const double total = span / (1 - 2 * room);
  const double y_low = low - room * total;
  const double y_high = high + room * total;
  // The axis of rules: room at the ends for half a value's width.
  const double value_px = 12 * char_px;
  const double unit = l.plot_width() / static_cast<double>(n);
  const double end = std::max(0.5, 0.5 * value_px / std::max(unit, 1.0) + 0.1);

  std::string s = opening(r) + l.title() + l.panel(0) + "set yrange [" + number_text(y_low) + ":" + number_text(y_high) +
                  "]\nset xrange [" + number_text(-end) + ":" + number_text(static_cast<double>(n) - 1 + end) +
                  "]\nset format y '%.4e'\n" +
                  linear_tics("y", y_low, y_high, l.plot_height(), line_pixels(f) * log_axis::y_room_lines) +
                  "set xtics (";
  for (std::size_t k = 0; k < n; ++k) s += (k > 0 ? ", " : "") + quoted_lines(names[k]) + " " + std::to_string(k);
  s += ")\nset grid noxtics\n";
  // The value, and the error against the exact heat where it is known.
  // The value without its unit, which the axis's label gives, so that
  // neighbours' values stay apart.
  const std::string value = exact ? "(sprintf('%.6e\\n%+.3f %%', $2, 100 * ($2 - " + number_text(*exact) + ") / " +
                                        number_text(*exact) + "))"
                                  : "(sprintf('%.6e', $2))";
  const double reference = exact.value_or(low);
  std::string plot = "plot ";
  if (exact) {
    s += "set arrow from graph 0, first " + number_text(*exact) + " to graph 1, first " + number_text(*exact) +
         " nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\n";
    plot += "'data.tsv' using 0:(" + number_text(*exact) + "):(0):($2 - " + number_text(*exact) +
            ") with vectors nohead linewidth 3 linecolor rgb '" + reference_grey + "' title " + quoted(l.entry(0, stroke)) +
            ", keyentry with lines dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "' title " +
            quoted(l.entry(0, exact_title)) + ", ";
  } else {
    plot += "keyentry with points pointtype 0 title " + quoted(l.entry(0, unknown)) + ", ";
  }
  // One point per rule, each in a style of its own.
  for (std::size_t k = 0; k < n; ++k) {
    plot += "'data.tsv' every ::" + std::to_string(k) + "::" + std::to_string(k) + " using (" + std::to_string(k) +
            "):2 with points pointsize " + point_size(f, 2.2) + " " + style_words(k) + " notitle, ";
  }
  // Above a point at or over the exact heat, below one under it: clear of
  // the point (of size 2.2, drawn larger in a PDF) by a fifth of a line, in
  // gnuplot's units of offset; a label of two lines is set by its first.
  const double offset_unit = gnuplot_title_place(f).unit;
  const double clear = (1.6 * point_size_pixels(f) + 0.2 * line_pixels(f)) / offset_unit + 0.55;
  const std::string above = number_text(std::round((clear + (exact ? 1 : 0)) * 100) / 100);
  const std::string below = number_text(std::round(clear * 100) / 100);
  plot += "'data.tsv' using 0:($2 >= " + number_text(reference) + " ? $2 : NaN):" + value +
          " with labels center offset 0," + above + " notitle, 'data.tsv' using 0:($2 < " + number_text(reference) +
          " ? $2 : NaN):" + value + " with labels center offset 0,-" + below + " notitle\n";
  // Too little room where the values of neighbours would meet or a rule's
  // name be cut, besides the layout's own.
  return {s + plot + l.after(0), {{"data.tsv", as_columns(report_data(data))}},
          l.cramped() || unit < 1.05 * value_px || name_cut};
}

}  // namespace plot
