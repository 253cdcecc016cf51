// A heat report's five heats, on an axis that shows how they differ: each
// rule a point of its own with its value and, where the report is one of
// the programs' own, the exact heat as a line and each rule's error as the
// stroke from it and in per cent beside it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "columns.hpp"
#include "picture.hpp"

namespace plot {
namespace {

std::string scientific(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", value);
  return text;
}

}  // namespace

picture heat_rules_picture(const report_data& data, const request& r, const known_report& known) {
  const frame& f = r.f;
  const std::string name = known.program.empty() ? r.source : known.program;
  const std::optional<double> exact = known.exact_heat;
  std::string s = opening(r, name + in(f, {": the heat of the five quadrature rules", ": теплота по пяти квадратурным формулам"}) +
                                 (exact ? in(f, {", beside the exact heat", " рядом с точной"}) : ""));
  double low = exact.value_or(data.rules.front().heat);
  double high = low;
  for (const rule_heat& rule : data.rules) {
    low = std::min(low, rule.heat);
    high = std::max(high, rule.heat);
  }
  const double span = high > low ? high - low : std::fabs(high) * 0.01 + 1e-30;
  s += "set ylabel " + quoted(in(f, {"heat Q, J", "теплота Q, Дж"})) + "\nset yrange [" +
       number_text(low - 0.3 * span) + ":" + number_text(high + 0.3 * span) + "]\nset xrange [-0.5:" +
       number_text(static_cast<double>(data.rules.size()) - 0.1) + "]\nset format y '%.4e'\nset xtics rotate by -15\n"
       "set key bottom right box opaque\n";
  // The value, and the error against the exact heat where it is known.
  const std::string joules = in(f, {"J", "Дж"});
  const std::string value = exact ? "(sprintf('%.6e " + joules + "\\n%+.3f %%', $2, 100 * ($2 - " +
                                        number_text(*exact) + ") / " + number_text(*exact) + "))"
                                  : "(sprintf('%.6e " + joules + "', $2))";
  std::string plot = "plot ";
  if (exact) {
    s += "set arrow from graph 0, first " + number_text(*exact) + " to graph 1, first " + number_text(*exact) +
         " nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\n";
    plot += "'data.tsv' using 0:(" + number_text(*exact) + "):(0):($2 - " + number_text(*exact) +
            ") with vectors nohead linewidth 3 linecolor rgb '" + reference_grey + "' title " +
            quoted(in(f, {"error against the exact heat", "погрешность относительно точной"})) +
            ", keyentry with lines dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "' title " +
            quoted(std::string(in(f, {"exact heat ", "точная теплота "})) + scientific(*exact) +
                   in(f, {" J", " Дж"})) +
            ", ";
  } else {
    s += "set label " +
         quoted(in(f, {"no exact heat is known for these data", "точная теплота для этих данных неизвестна"})) +
         " at graph 0.02, graph 0.95 left\n";
  }
  // One point per rule, each in a style of its own.
  for (std::size_t k = 0; k < data.rules.size(); ++k) {
    plot += "'data.tsv' every ::" + std::to_string(k) + "::" + std::to_string(k) + " using (" + std::to_string(k) +
            "):2:xticlabels(1) with points pointsize 2.2 " + style_words(k) + " notitle, ";
  }
  plot += "'data.tsv' using 0:2:" + value + " with labels left offset 1.6,0 font ',9' notitle\n";
  return {s + plot, {{"data.tsv", as_columns(data)}}};
}

}  // namespace plot
