// A transient study in four panels: on the left the error of I and of U
// against time at each drawn step, the switch-off time marked; on the right
// the worst error of each against the step, before and after t1, with
// reference slopes of first and second order. A step keeps its style in
// both panels of a side. An unstable step has a mark of its own at its
// step on the right and no curve on the left: its values would stretch
// every axis.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "columns.hpp"
#include "picture.hpp"

namespace plot {
namespace {

// The smallest and largest positive value of some.
struct span {
  double low = 0;
  double high = 0;
  void take(double v) {
    if (!(v > 0)) return;
    low = low == 0 ? v : std::min(low, v);
    high = std::max(high, v);
  }
};

std::string step_text(double step) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", step);
  return text;
}

// The blocks of data.tsv, one per step and arithmetic.
struct block {
  double step;
  bool ideal;
  bool unstable;
};

// The stable blocks whose errors the left panels draw: all of a few, else
// the first (the program's own step, by default) and the four finest, in
// the list's order. Every curve reads the data file once: their number,
// and so the drawing's time, stays bounded whatever the number of steps.
std::vector<std::size_t> drawn_blocks(const std::vector<std::size_t>& stable, const std::vector<block>& blocks) {
  constexpr std::size_t most = 5;
  if (stable.size() <= most) return stable;
  std::vector<std::size_t> finest(stable.begin() + 1, stable.end());
  std::stable_sort(finest.begin(), finest.end(),
                   [&](std::size_t a, std::size_t b) { return blocks[a].step < blocks[b].step; });
  std::vector<std::size_t> drawn{stable.front()};
  drawn.insert(drawn.end(), finest.begin(), finest.begin() + (most - 1));
  std::sort(drawn.begin(), drawn.end());
  return drawn;
}

}  // namespace

picture transient_study_picture(const report_data& data, const request& r) {
  const frame& f = r.f;
  std::vector<block> blocks;
  for (const study_row& row : data.study) {
    if (blocks.empty() || blocks.back().step != row.step || blocks.back().ideal != row.ideal) {
      blocks.push_back({row.step, row.ideal, row.unstable});
    }
  }
  std::vector<std::size_t> stable;  // the blocks of the left panels: stable steps of the first arithmetic
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (!blocks[k].unstable && blocks[k].ideal == blocks.front().ideal) stable.push_back(k);
  }
  const std::vector<std::size_t> drawn = drawn_blocks(stable, blocks);
  const std::string title =
      r.title ? *r.title
              : "transient-study, " + data.program +
                    in(f, {": the error against time at each step, and the worst error against the step",
                           ": погрешность во времени на каждом шаге и наибольшая погрешность в зависимости от шага"});
  std::string s = terminal(f, r.output) + "set datafile separator '\\t'\nset grid\n" +
                  "set multiplot layout 2,2 columnsfirst title " + quoted(title) + "\n";

  // The left panels: |error| against time, I above U, with about five
  // tics of a round spacing, so that their numbers never run together.
  const double t1 = data.study.empty() ? 0 : data.study.front().t1;
  double t_end = 0;
  for (const study_row& row : data.study) t_end = std::max(t_end, row.t);
  const double rough = t_end > 0 ? t_end / 5 : 1;
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  const double spacing = decade * (rough / decade < 2 ? 2 : rough / decade < 5 ? 5 : 10);
  const std::string t1_mark = "set arrow 1 from " + number_text(t1) + ", graph 0 to " + number_text(t1) +
                              ", graph 1 nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey +
                              "'\nset label 1 't1' at " + number_text(t1) + ", graph 0.92 offset 0.5,0 left\n";
  const char* quantities[2][2] = {{"|I - I exact|, A", "|I - I точн.|, А"}, {"|U - U exact|, V", "|U - U точн.|, В"}};
  for (int q = 0; q < 2; ++q) {
    s += "set logscale y\nset format y '%.0e'\nunset logscale x\nset format x '%g'\nset xtics " + number_text(spacing) +
         "\nset xlabel " +
         quoted(in(f, {"time t, s", "время t, с"})) + "\nset ylabel " + quoted(in(f, {quantities[q][0], quantities[q][1]})) +
         "\nset key outside right top font ',9'\n" + t1_mark;
    const int column = q == 0 ? 3 : 4;  // I or U, its exact value two columns on
    const std::string error = "(abs($" + std::to_string(column) + " - $" + std::to_string(column + 2) + ") > 0 ? abs($" +
                              std::to_string(column) + " - $" + std::to_string(column + 2) + ") : NaN)";
    std::string plot = "plot ";
    for (std::size_t d = 0; d < drawn.size(); ++d) {
      const std::size_t k = drawn[d];
      plot += "'data.tsv' index " + std::to_string(k) + " using 2:" + error + " with linespoints linewidth 1.5 pointsize 0.5 " +
              style_words(d) + " title " + quoted(std::string(in(f, {"step ", "шаг "})) + step_text(blocks[k].step) +
                                                  in(f, {" s", " с"})) +
              ", ";
    }
    if (drawn.size() < stable.size()) {
      plot += "keyentry with points pointtype 0 title " +
              quoted("(" + std::to_string(stable.size() - drawn.size()) +
                     in(f, {" more steps not drawn)", " шагов не показано)"})) +
              ", ";
    }
    if (!data.unstable_steps.empty()) {
      plot += "keyentry with points pointtype 0 title " +
              quoted("(" + std::to_string(data.unstable_steps.size()) +
                     (data.unstable_steps.size() == 1 ? in(f, {" unstable step left out)", " неустойчивый шаг не показан)"})
                                                      : in(f, {" unstable steps left out)", " неустойчивых шагов не показано)"}))) +
              ", ";
    }
    s += plot == "plot " ? "plot NaN notitle\n" : plot.substr(0, plot.size() - 2) + "\n";
  }

  // The right panels: the worst |error| against the step.
  const std::vector<step_errors> errors = worst_errors(data.study);
  span steps;
  span at_first[2];  // I's and U's errors at the first step, where the references start
  for (const step_errors& e : errors) {
    steps.take(e.step);
    if (e.step != errors.front().step) continue;
    at_first[0].take(e.i_before);
    at_first[0].take(e.i_after);
    at_first[1].take(e.u_before);
    at_first[1].take(e.u_after);
  }
  for (const double step : data.unstable_steps) steps.take(step);
  const bool both = !errors.empty() && errors.front().ideal != errors.back().ideal;
  const int arithmetics = errors.empty() ? 0 : both ? 2 : 1;
  const char* worst[2][2] = {{"worst |I - I exact|, A", "наибольшая |I - I точн.|, А"},
                             {"worst |U - U exact|, V", "наибольшая |U - U точн.|, В"}};
  for (int q = 0; q < 2; ++q) {
    s += "unset arrow 1\nunset label 1\nset logscale xy\nset xtics autofreq\nset format x '%.0e'\nset format y '%.0e'\nset xrange [" +
         number_text(steps.low / 1.2) + ":" + number_text(steps.high * 1.2) + "]\nset xlabel " +
         quoted(in(f, {"step h, s", "шаг h, с"})) + "\nset ylabel " + quoted(in(f, {worst[q][0], worst[q][1]})) +
         "\nset key outside right top font ',9'\n";
    int arrow = 10;
    for (const double step : data.unstable_steps) {
      s += "set arrow " + std::to_string(arrow) + " from " + number_text(step) + ", graph 0 to " + number_text(step) +
           ", graph 1 nohead dashtype 3 linewidth 2 linecolor rgb 'black'\nset label " + std::to_string(arrow) + " " +
           quoted(in(f, {"unstable", "неустойчив"})) + " at " + number_text(step) +
           ", graph 0.5 rotate by 90 center offset -1,0\n";
      ++arrow;
    }
    std::string plot = "plot ";
    for (int b = 0; b < arithmetics; ++b) {
      const bool ideal = both ? b == 1 : errors.front().ideal;
      const std::string which = ideal ? in(f, {" (ideal arithmetic)", " (идеальная арифметика)"}) : "";
      const int before = q == 0 ? 2 : 4;
      plot += "'errors.tsv' index " + std::to_string(b) + " using 1:" + std::to_string(before) +
              " with linespoints linewidth 2 " + style_words(5 + 2 * static_cast<std::size_t>(b)) + " title " +
              quoted(in(f, {"before t1", "до t1"}) + which) + ", 'errors.tsv' index " + std::to_string(b) + " using 1:" +
              std::to_string(before + 1) + " with linespoints linewidth 2 " +
              style_words(6 + 2 * static_cast<std::size_t>(b)) + " title " + quoted(in(f, {"after t1", "после t1"}) + which) +
              ", ";
    }
    if (!errors.empty() && at_first[q].high > 0) {
      plot += reference_slope(errors.front().step, 2 * at_first[q].high, 1, in(f, {"first order", "первый порядок"}), 2) +
              ", " + reference_slope(errors.front().step, at_first[q].low / 2, 2, in(f, {"second order", "второй порядок"}), 3) +
              ", ";
    }
    s += plot == "plot " ? "plot NaN notitle\n" : plot.substr(0, plot.size() - 2) + "\n";
    for (int a = 10; a < arrow; ++a) s += "unset arrow " + std::to_string(a) + "\nunset label " + std::to_string(a) + "\n";
  }
  s += "unset multiplot\n";
  return {s, {{"data.tsv", as_columns(data)}, {"errors.tsv", as_columns(errors)}}};
}

}  // namespace plot
