// The heat study: |error| against the count of subintervals on log-log
// axes, one line per rule and arithmetic over the counts whose error is the
// rule's, each with a colour, a point shape and a dash of its own; the
// counts at the floor and those whose loops missed or added a pass as marks
// in their rule's colour; for each order that a drawn rule reaches, a
// reference slope near that rule's errors. The legend, below the plot,
// lists what is drawn and nothing else.
#include <algorithm>
#include <cmath>
#include <map>

#include <recout/cp866.hpp>

#include "axes.hpp"
#include "columns.hpp"
#include "csv.hpp"
#include "heatquad/texts.hpp"
#include "layout.hpp"
#include "picture.hpp"
#include "rule_orders.hpp"

namespace plot {
namespace {

// A rule as the legend names it: the study's name in English, the report's
// label in Russian.
std::string rule_name(const std::string& rule, const frame& f) {
  if (f.lang != language::ru) return rule;
  const auto& names = study::heat_rule_names;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (rule != names[k]) continue;
    std::string label = recout::utf8_from_cp866(heatquad::texts::rule_labels[k].view());
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
  }
  return rule;
}

// One rule in one arithmetic: a block of data.tsv.
struct block {
  std::string rule;
  bool ideal;
  std::string title;
};

}  // namespace

picture heat_study_picture(const heat_study& data, const request& r) {
  const frame& f = r.f;
  std::vector<block> blocks;
  const heat_study_row* previous = nullptr;
  double low = 0, high = 0, e_low = 0, e_high = 0;
  bool any_floor = false;
  bool any_missed = false;
  // For each order, the first count of its rules in the list and their
  // errors there, where its reference starts.
  struct start {
    int count = 0;
    std::vector<double> errors;
  };
  std::map<int, start> at_first;
  std::map<int, std::vector<std::string>> rules_of;
  for (const heat_study_row& row : data.rows) {
    if (previous == nullptr || previous->rule != row.rule || previous->ideal != row.ideal) {
      blocks.push_back({row.rule, row.ideal,
                        rule_name(row.rule, f) + (row.ideal ? in(f, {" (ideal arithmetic)", " (идеальная арифметика)"}) : "")});
      std::vector<std::string>& names = rules_of[heat_rule_order(row.rule)];
      if (std::find(names.begin(), names.end(), rule_name(row.rule, f)) == names.end()) names.push_back(rule_name(row.rule, f));
    }
    previous = &row;
    low = low == 0 ? row.subintervals : std::min<double>(low, row.subintervals);
    high = std::max<double>(high, row.subintervals);
    const double e = std::fabs(row.error);
    e_low = e_low == 0 ? e : std::min(e_low, e);
    e_high = std::max(e_high, e);
    any_floor = any_floor || (row.full_passes && row.at_floor);
    any_missed = any_missed || !row.full_passes;
    start& from = at_first[heat_rule_order(row.rule)];
    if (from.count == 0) from.count = row.subintervals;
    if (row.subintervals == from.count) from.errors.push_back(e);
  }
  const bool ideal = std::any_of(data.rows.begin(), data.rows.end(), [](const heat_study_row& row) { return row.ideal; });

  // The legend: each block, the marks where drawn, the references, the
  // errors left out.
  std::vector<legend_entry> legend;
  for (std::size_t k = 0; k < blocks.size(); ++k) legend.push_back(series_entry(f, blocks[k].title, k, true, true, 2, 1.2));
  const std::string floor_title =
      ideal && std::all_of(data.rows.begin(), data.rows.end(), [](const heat_study_row& row) { return row.ideal; })
          ? in(f, {"at the rounding floor (the rule's colour)", "у предела округления (цвет формулы)"})
      : ideal ? in(f, {"at its arithmetic's floor (the rule's colour)", "у предела своей арифметики (цвет формулы)"})
              : in(f, {"at the single-precision floor (the rule's colour)", "у предела одинарной точности (цвет формулы)"});
  const std::string missed_title =
      in(f, {"a loop missed or added a pass (the rule's colour)", "цикл пропустил или добавил шаг (цвет формулы)"});
  const std::string mark_size = point_size(f, 2);
  if (any_floor) legend.push_back({floor_title, "", "pointtype 3 pointsize " + mark_size + " linecolor rgb 'black'"});
  if (any_missed) legend.push_back({missed_title, "", "pointtype 2 pointsize " + mark_size + " linecolor rgb 'black'"});
  std::map<int, std::string> reference_titles;
  for (const auto& [order, names] : rules_of) {
    if (order == 0) continue;
    std::string title = order_name(f, order) + " (";
    for (std::size_t k = 0; k < names.size(); ++k) title += (k > 0 ? ", " : "") + names[k];
    reference_titles[order] = title + ")";
    legend.push_back({reference_titles[order],
                      std::string("linecolor rgb '") + reference_grey + "' dashtype " +
                          std::to_string(1 + static_cast<int>(reference_titles.size())) + " linewidth 1.5",
                      ""});
  }
  std::string left_out;
  if (data.left_out > 0) {
    const std::size_t n = data.left_out;
    left_out = "(" + std::to_string(n) +
               (f.lang == language::ru
                    ? std::string(" ") + russian_plural(n, "нулевая погрешность не показана", "нулевые погрешности не показаны",
                                                        "нулевых погрешностей не показано") +
                          ": на логарифмической оси нет нуля)"
                    : std::string(n == 1 ? " error of zero not drawn: logarithmic axes have no zero)"
                                         : " errors of zero not drawn: logarithmic axes have no zero)"));
    legend.push_back({left_out, "", ""});
  }
  std::string below;
  if (data.below_a_double > 0) {
    const std::size_t n = data.below_a_double;
    below = "(" + std::to_string(n) +
            (f.lang == language::ru
                 ? std::string(" ") +
                       russian_plural(n, "погрешность ниже диапазона double не показана",
                                      "погрешности ниже диапазона double не показаны",
                                      "погрешностей ниже диапазона double не показано") +
                       ": рисунок строится в double)"
                 : std::string(n == 1 ? " error below a double's range not drawn: the picture is drawn in doubles)"
                                      : " errors below a double's range not drawn: the picture is drawn in doubles)"));
    legend.push_back({below, "", ""});
  }

  log_axis x(low, high, 1.2, true);
  std::vector<double> counts;
  for (const heat_study_row& row : data.rows) counts.push_back(row.subintervals);
  x.prefer(counts);
  const log_axis y(e_low, e_high, 1.6);
  panel_texts texts;
  texts.xlabel = in(f, {"subintervals n", "число подынтервалов n"});
  texts.ylabel = in(f, {"|error| of the integral, A²·s", "|погрешность| интеграла, А²·с"});
  texts.ytick_chars = y.label_chars();
  texts.xtick_chars = x.label_chars();
  const layout l(f, title_of(r, "heatquad-study, " + data.program +
                                    in(f, {": |error| of the integral against the count of subintervals",
                                           ": |погрешность| интеграла в зависимости от числа подынтервалов"})),
                 1, {texts}, {legend});
  std::string s = opening(r) + l.title() + l.panel(0) +
                  x.commands("x", l.plot_width(), character_pixels(f) * (static_cast<double>(x.label_chars()) + 2)) +
                  y.commands("y", l.plot_height(), line_pixels(f) * log_axis::y_room_lines) + "plot ";
  const std::string full = "strcol(4) eq 'full' && strcol(5) eq '-' ? $3 : NaN";
  const std::string floor = "strcol(4) eq 'full' && strcol(5) eq 'floor' ? $3 : NaN";
  const std::string missed = "strcol(4) eq 'missed' ? $3 : NaN";
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const std::string index = "'data.tsv' index " + std::to_string(k) + " using 2:(";
    const std::string colour = style_of(k).colour;
    s += index + full + ") with linespoints linewidth 2 pointsize " + point_size(f, 1.2) + " " + style_words(k) +
         " title " + quoted(l.entry(0, blocks[k].title)) + ", ";
    if (any_floor) {
      s += index + floor + ") with points pointtype 3 pointsize " + mark_size + " linewidth 2 linecolor rgb '" + colour +
           "' notitle, ";
    }
    if (any_missed) {
      s += index + missed + ") with points pointtype 2 pointsize " + mark_size + " linewidth 2 linecolor rgb '" +
           colour + "' notitle, ";
    }
  }
  // The marks' shapes, in black, once each, where the picture has them.
  if (any_floor) {
    s += "keyentry with points pointtype 3 pointsize " + mark_size + " linewidth 2 linecolor rgb 'black' title " +
         quoted(l.entry(0, floor_title)) + ", ";
  }
  if (any_missed) {
    s += "keyentry with points pointtype 2 pointsize " + mark_size + " linewidth 2 linecolor rgb 'black' title " +
         quoted(l.entry(0, missed_title)) + ", ";
  }
  // Each order's reference through the geometric mean of its rules' errors
  // at the first count, a little below them; dashes of their own.
  int dash = 2;
  for (const auto& [order, title] : reference_titles) {
    const start& from = at_first[order];
    double log_sum = 0;
    for (const double e : from.errors) log_sum += std::log(e);
    const double through = std::exp(log_sum / static_cast<double>(from.errors.size()));
    s += reference_slope(from.count, through / 2, -order, l.entry(0, title), dash++) + ", ";
  }
  for (const std::string& note : {left_out, below}) {
    if (!note.empty()) s += "keyentry with points pointtype 0 title " + quoted(l.entry(0, note)) + ", ";
  }
  s.resize(s.size() - 2);
  return {s + "\n" + l.after(0), {{"data.tsv", as_columns(report_data(data))}}, l.cramped()};
}

}  // namespace plot
