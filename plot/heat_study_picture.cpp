// The heat study: |error| against the count of subintervals on log-log
// axes, one line per rule and arithmetic over the counts whose error is the
// rule's, each with a colour, a point shape and a dash of its own; the
// counts at the floor and those whose loops missed or added a pass as marks
// in their rule's colour; first and second order for reference. The legend
// lists what is drawn and nothing else.
#include <algorithm>
#include <cmath>

#include <recout/printable.hpp>

#include "columns.hpp"
#include "csv.hpp"
#include "heatquad/texts.hpp"
#include "picture.hpp"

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

}  // namespace

picture heat_study_picture(const report_data& data, const request& r) {
  const frame& f = r.f;
  // The blocks of data.tsv: a rule in one arithmetic each.
  struct block {
    std::string title;
  };
  std::vector<block> blocks;
  const heat_study_row* previous = nullptr;
  double low = 0;
  double high = 0;
  double first_low = 0;  // the smallest and largest error at the first count, where the references start
  double first_high = 0;
  bool any_floor = false;
  bool any_missed = false;
  const int first = data.heat_study.front().subintervals;
  for (const heat_study_row& row : data.heat_study) {
    if (previous == nullptr || previous->rule != row.rule || previous->ideal != row.ideal) {
      blocks.push_back(
          {rule_name(row.rule, f) + (row.ideal ? in(f, {" (ideal arithmetic)", " (идеальная арифметика)"}) : "")});
    }
    previous = &row;
    low = low == 0 ? row.subintervals : std::min<double>(low, row.subintervals);
    high = std::max<double>(high, row.subintervals);
    any_floor = any_floor || (row.full_passes && row.at_floor);
    any_missed = any_missed || !row.full_passes;
    if (row.subintervals == first) {
      const double e = std::fabs(row.error);
      first_low = first_low == 0 ? e : std::min(first_low, e);
      first_high = std::max(first_high, e);
    }
  }
  const bool ideal = std::any_of(data.heat_study.begin(), data.heat_study.end(),
                                 [](const heat_study_row& row) { return row.ideal; });
  std::string s = opening(r, "heatquad-study, " + data.program +
                                 in(f, {": |error| of the integral against the count of subintervals",
                                        ": |погрешность| интеграла в зависимости от числа подынтервалов"}));
  s += "set logscale xy\nset format y '%.0e'\nset xlabel " + quoted(in(f, {"subintervals n", "число подынтервалов n"})) +
       "\nset ylabel " + quoted(in(f, {"|error| of the integral, A²·s", "|погрешность| интеграла, А²·с"})) +
       "\nset xrange [" + number_text(low / 1.2) + ":" + number_text(high * 1.2) +
       "]\nset key bottom left box opaque font ',9'\nplot ";
  const std::string full = "strcol(4) eq 'full' && strcol(5) eq '-' ? $3 : NaN";
  const std::string floor = "strcol(4) eq 'full' && strcol(5) eq 'floor' ? $3 : NaN";
  const std::string missed = "strcol(4) eq 'missed' ? $3 : NaN";
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const std::string index = "'data.tsv' index " + std::to_string(k) + " using 2:(";
    const std::string colour = style_of(k).colour;
    s += index + full + ") with linespoints linewidth 2 pointsize 1.2 " + style_words(k) + " title " +
         quoted(blocks[k].title) + ", ";
    if (any_floor) {
      s += index + floor + ") with points pointtype 3 pointsize 2 linewidth 2 linecolor rgb '" + colour + "' notitle, ";
    }
    if (any_missed) {
      s += index + missed + ") with points pointtype 2 pointsize 2 linewidth 2 linecolor rgb '" + colour + "' notitle, ";
    }
  }
  // The marks' shapes, in black, once each, where the picture has them.
  if (any_floor) {
    s += "keyentry with points pointtype 3 pointsize 2 linewidth 2 linecolor rgb 'black' title " +
         quoted(ideal ? in(f, {"at the rounding floor (the rule's colour)", "у предела округления (цвет формулы)"})
                      : in(f, {"at the single-precision floor (the rule's colour)",
                               "у предела одинарной точности (цвет формулы)"})) +
         ", ";
  }
  if (any_missed) {
    s += "keyentry with points pointtype 2 pointsize 2 linewidth 2 linecolor rgb 'black' title " +
         quoted(in(f, {"a loop missed or added a pass (the rule's colour)", "цикл пропустил или добавил шаг (цвет формулы)"})) +
         ", ";
  }
  s += reference_slope(first, 2 * first_high, -1, in(f, {"first order", "первый порядок"}), 2) + ", " +
       reference_slope(first, first_low / 2, -2, in(f, {"second order", "второй порядок"}), 3);
  if (data.heat_left_out > 0) {
    s += ", keyentry with points pointtype 0 title " +
         quoted("(" + std::to_string(data.heat_left_out) +
                in(f, {data.heat_left_out == 1 ? " error of zero not drawn: logarithmic axes have no zero)"
                                               : " errors of zero not drawn: logarithmic axes have no zero)",
                       " нулевых погрешностей не показано: на логарифмической оси нет нуля)"}));
  }
  return {s + "\n", {{"data.tsv", as_columns(data)}}};
}

}  // namespace plot
