// A transient study in six panels, I above U: on the left the state itself,
// |I| and |U| against time on logarithmic axes, for every unstable step up
// to where it left the bound (each departure marked), the largest stable
// step and the exact response, with the bound drawn; in the middle the
// error of each drawn stable step against time, the switch-off time
// marked; on the right the worst error against the step, before and after
// t1, with the rule's own reference slope, the stability limit h* and each
// unstable step marked. The bound is the study's own (the CSV's i_bound
// and u_bound), or, for a CSV without them, the rows' estimate of it, named
// so. A step keeps its style in the left and middle panels, which share one
// legend; the right panels have theirs; the two panels of a column share
// their x axis. Where no stable step has an error above zero (a study of
// unstable steps alone), the state panels are the picture, and their
// legend says why the errors are not drawn and names h*.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "axes.hpp"
#include "bounds.hpp"
#include "columns.hpp"
#include "layout.hpp"
#include "picture.hpp"
#include "rule_orders.hpp"

namespace plot {
namespace {

// The smallest and largest positive value of some.
struct span {
  double low = 0;
  double high = 0;
  void take(double v) {
    if (!(v > 0) || !std::isfinite(v)) return;
    low = low == 0 ? v : std::min(low, v);
    high = std::max(high, v);
  }
};

// The blocks of data.tsv, one per step and arithmetic.
struct block {
  double step;
  bool ideal;
  bool unstable;
  std::size_t first_row;
  std::size_t rows;
};

// The steps as one legend writes them: one format, with as many digits as
// the step that needs the most (the float's shortest decimal).
class step_format {
 public:
  explicit step_format(const std::vector<double>& steps) {
    for (const double step : steps) {
      int digits = 1;
      while (digits < 9 && static_cast<float>(std::strtod(text(step, digits).c_str(), nullptr)) != static_cast<float>(step)) {
        ++digits;
      }
      digits_ = std::max(digits_, digits);
    }
  }
  std::string operator()(double step) const { return text(step, digits_); }

 private:
  static std::string text(double value, int digits) {
    char out[32];
    std::snprintf(out, sizeof out, "%.*e", digits - 1, value);
    return out;
  }
  int digits_ = 1;
};

// The stable blocks whose errors the middle panels draw: all of a few, else
// the first (the program's own step, by default) and the four finest, in
// the list's order. Every curve reads the data file once: their number,
// and so the drawing's time, stays bounded whatever the number of steps.
std::vector<std::size_t> drawn_blocks(const std::vector<std::size_t>& stable, const std::vector<block>& blocks,
                                      std::size_t most) {
  if (stable.size() <= most) return stable;
  std::vector<std::size_t> finest(stable.begin() + 1, stable.end());
  std::stable_sort(finest.begin(), finest.end(),
                   [&](std::size_t a, std::size_t b) { return blocks[a].step < blocks[b].step; });
  std::vector<std::size_t> drawn{stable.front()};
  drawn.insert(drawn.end(), finest.begin(), finest.begin() + (most - 1));
  std::sort(drawn.begin(), drawn.end());
  return drawn;
}

std::string tsv(double a, double b, double c) { return number_text(a) + '\t' + number_text(b) + '\t' + number_text(c) + '\n'; }

// The stability limit as the study's text writes it, to four digits.
std::string limit_text(double limit) {
  char out[32];
  std::snprintf(out, sizeof out, "%.3e", limit);
  return out;
}

}  // namespace

picture transient_study_picture(const transient_study& data, const request& r) {
  const frame& f = r.f;
  const auto& rows = data.rows;
  std::vector<block> blocks;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const study_row& row = rows[k];
    if (blocks.empty() || blocks.back().step != row.step || blocks.back().ideal != row.ideal) {
      blocks.push_back({row.step, row.ideal, row.unstable, k, 0});
    }
    ++blocks.back().rows;
  }
  const bool first_ideal = blocks.empty() ? false : blocks.front().ideal;
  const std::optional<double> limit = data.h_limit;
  // The blocks of the first arithmetic: stable ones, unstable ones, the
  // largest stable step within the limit, and those above the limit that
  // stayed within the bound.
  std::vector<std::size_t> stable, unstable, above;
  std::optional<std::size_t> largest;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].ideal != first_ideal) continue;
    if (blocks[k].unstable) {
      unstable.push_back(k);
      continue;
    }
    stable.push_back(k);
    if (limit && static_cast<float>(blocks[k].step) > static_cast<float>(*limit)) {
      above.push_back(k);
    } else if (!largest || blocks[k].step > blocks[*largest].step) {
      largest = k;
    }
  }
  // The right panels' worst errors, before and after t1 in each
  // arithmetic, take the last styles; the steps of the left and middle
  // panels those before them, black being the exact response's: five
  // stable steps at most, and with both arithmetics four where the
  // largest stable one is not among them.
  const std::vector<step_errors> errors = worst_errors(rows);
  const bool both = !errors.empty() && errors.front().ideal != errors.back().ideal;
  const int arithmetics = errors.empty() ? 0 : both ? 2 : 1;
  const std::size_t step_styles = max_series - 1 - 2 * static_cast<std::size_t>(arithmetics);
  std::vector<std::size_t> drawn = drawn_blocks(stable, blocks, 5);
  if (largest && std::find(drawn.begin(), drawn.end(), *largest) == drawn.end() && drawn.size() + 1 > step_styles) {
    drawn = drawn_blocks(stable, blocks, step_styles - 1);
  }
  // The error panels, where they have an error to draw.
  const bool errors_drawn = any_error_above_zero(errors);
  if (!errors_drawn) drawn.clear();

  // A style per step of the left and middle panels, in the list's order.
  // Unstable steps beyond the styles left are not drawn, and the legend
  // says so.
  std::map<std::size_t, std::size_t> style;
  std::size_t next = 1;
  for (const std::size_t k : drawn) style[k] = next++;
  if (largest && style.count(*largest) == 0) style[*largest] = next++;
  std::vector<std::size_t> states;  // the left panels' steps, in the list's order
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const bool left = std::find(unstable.begin(), unstable.end(), k) != unstable.end() ||
                      std::find(above.begin(), above.end(), k) != above.end() || (largest && *largest == k);
    if (!left) continue;
    if (style.count(k) == 0) {
      if (next == step_styles + 1) continue;
      style[k] = next++;
    }
    states.push_back(k);
  }
  std::size_t unstable_drawn = 0;
  for (const std::size_t k : states) unstable_drawn += blocks[k].unstable;

  std::vector<double> all_steps;
  for (const block& b : blocks) all_steps.push_back(b.step);
  for (const departure& d : data.departures) all_steps.push_back(d.step);
  const step_format step_text(all_steps);
  const std::string seconds = in(f, {" s", " с"});

  // The bound: the study's own, of the arithmetic drawn, where the CSV
  // carries it; else unstable_factor times the exact response's peak as the
  // rows hold it, which lies below the study's (its peak is taken between
  // the rows too), and the legend says so.
  const std::optional<state_bound>& given = data.bound[first_ideal ? 1 : 0];
  double bound[2] = {0, 0};
  if (given) {
    bound[0] = given->i;
    bound[1] = given->u;
  } else {
    double peak_i = 0, peak_u = 0;
    for (const study_row& row : rows) {
      peak_i = std::max(peak_i, std::fabs(row.i_exact));
      peak_u = std::max(peak_u, std::fabs(row.u_exact));
    }
    for (const departure& d : data.departures) {
      peak_i = std::max(peak_i, std::fabs(d.i_exact));
      peak_u = std::max(peak_u, std::fabs(d.u_exact));
    }
    const double factor = static_cast<double>(::study::unstable_factor);
    bound[0] = factor * peak_i;
    bound[1] = factor * peak_u;
  }

  // The left panels' data: the exact response from the longest block, each
  // drawn step's |I| and |U| (an unstable one's up to its departure), and
  // the departures, each at the bound where the arithmetic faulted.
  std::size_t longest = 0;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].rows > blocks[longest].rows) longest = k;
  }
  std::string exact_tsv = "# t\t|I exact|\t|U exact|\n";
  span state_span[2];
  double t_end = 0, t_start = rows.empty() ? 0 : rows.front().t;
  for (const study_row& row : rows) {
    t_end = std::max(t_end, row.t);
    t_start = std::min(t_start, row.t);
  }
  for (const departure& d : data.departures) t_end = std::max(t_end, d.t);
  if (!blocks.empty()) {
    const block& b = blocks[longest];
    for (std::size_t k = b.first_row; k < b.first_row + b.rows; ++k) {
      exact_tsv += tsv(rows[k].t, std::fabs(rows[k].i_exact), std::fabs(rows[k].u_exact));
      state_span[0].take(std::fabs(rows[k].i_exact));
      state_span[1].take(std::fabs(rows[k].u_exact));
    }
    // An unstable block's rows end at its departure, whose exact response
    // the CSV gives too: without a stable step it is all there is.
    for (const departure& d : data.departures) {
      if (d.step != b.step || d.ideal != b.ideal) continue;
      exact_tsv += tsv(d.t, std::fabs(d.i_exact), std::fabs(d.u_exact));
      state_span[0].take(std::fabs(d.i_exact));
      state_span[1].take(std::fabs(d.u_exact));
    }
  }
  std::string states_tsv = "# t\t|I|\t|U|\n";
  std::string departures_tsv = "# t\t|I|\t|U|\n";
  bool any_departure = false;
  for (std::size_t s = 0; s < states.size(); ++s) {
    if (s > 0) states_tsv += "\n\n";
    const block& b = blocks[states[s]];
    for (std::size_t k = b.first_row; k < b.first_row + b.rows; ++k) {
      states_tsv += tsv(rows[k].t, std::fabs(rows[k].i), std::fabs(rows[k].u));
      state_span[0].take(std::fabs(rows[k].i));
      state_span[1].take(std::fabs(rows[k].u));
    }
    for (const departure& d : data.departures) {
      if (d.step != b.step || d.ideal != b.ideal) continue;
      const double i = std::isnan(d.i) ? bound[0] : std::fabs(d.i);
      const double u = std::isnan(d.u) ? bound[1] : std::fabs(d.u);
      states_tsv += tsv(d.t, i, u);
      departures_tsv += tsv(d.t, i, u);
      state_span[0].take(i);
      state_span[1].take(u);
      any_departure = true;
    }
  }
  for (int q = 0; q < 2; ++q) state_span[q].take(bound[q]);

  // The right panels' data.
  span steps;
  span worst_span[2];
  for (const step_errors& e : errors) {
    steps.take(e.step);
    worst_span[0].take(e.i_before);
    worst_span[0].take(e.i_after);
    worst_span[1].take(e.u_before);
    worst_span[1].take(e.u_after);
  }
  std::vector<double> unstable_steps;
  for (const departure& d : data.departures) {
    if (std::find(unstable_steps.begin(), unstable_steps.end(), d.step) == unstable_steps.end()) {
      unstable_steps.push_back(d.step);
    }
  }
  for (const double step : unstable_steps) steps.take(step);
  if (limit) steps.take(*limit);
  const int order = transient_rule_order(data.program);
  // The rule's own order runs through half the worst error of the largest
  // step within the stability limit, before t1 (or after it, where the rows
  // lie after t1 only), so that it runs beside the curves where an order is
  // formed: a step above the limit, though within the bound, has an error
  // that follows no power of the step.
  const step_errors* anchor = nullptr;
  for (const step_errors& e : errors) {
    if (e.ideal != errors.front().ideal || (limit && static_cast<float>(e.step) > static_cast<float>(*limit))) continue;
    if (anchor == nullptr || e.step > anchor->step) anchor = &e;
  }
  auto reference_through = [&](int q) {
    if (order <= 0 || anchor == nullptr) return 0.0;
    const double before = q == 0 ? anchor->i_before : anchor->u_before;
    const double after = q == 0 ? anchor->i_after : anchor->u_after;
    return before > 0 ? before / 2 : after > 0 ? after / 2 : 0.0;
  };
  const bool any_reference = reference_through(0) > 0 || reference_through(1) > 0;

  // The middle panels' errors against time.
  span error_span[2];
  for (const std::size_t k : drawn) {
    const block& b = blocks[k];
    for (std::size_t j = b.first_row; j < b.first_row + b.rows; ++j) {
      error_span[0].take(std::fabs(rows[j].i - rows[j].i_exact));
      error_span[1].take(std::fabs(rows[j].u - rows[j].u_exact));
    }
  }

  // The legends: under the left and middle panels, which draw a step alike,
  // the steps once each and what those panels mark; under the right ones,
  // theirs.
  const std::string ideal_words = in(f, {" (ideal arithmetic)", " (идеальная арифметика)"});
  auto step_title = [&](std::size_t k) {
    const block& b = blocks[k];
    std::string t = "h = " + step_text(b.step) + seconds;
    if (b.unstable) {
      t += in(f, {": unstable", ": неустойчив"});
    } else if (std::find(above.begin(), above.end(), k) != above.end()) {
      t += in(f, {": above h*, within the bound", ": выше h*, в пределах границы"});
    }
    return t;
  };
  std::vector<legend_entry> time_legend, step_legend;
  const std::string grey = std::string("linecolor rgb '") + reference_grey + "'";
  const std::string exact_title = in(f, {"exact response", "точное решение"});
  const std::string factor = short_text(static_cast<double>(::study::unstable_factor));
  const std::string bound_title =
      given ? in(f, {"bound: ", "граница: "}) + factor + in(f, {" × the exact peak", " × пик точного решения"})
            : in(f, {"bound ≈ ", "граница ≈ "}) + factor +
                  in(f, {" × the rows' exact peak (the CSV does not give the study's)",
                         " × пик точного в строках (CSV не даёт границу исследования)"});
  const std::string departure_title = in(f, {"left the bound", "выход за границу"});
  time_legend.push_back(series_entry(f, exact_title, 0, true, false, 2.5));
  for (const auto& [k, s] : style) time_legend.push_back(series_entry(f, step_title(k), s, true, true, 1.5, 0.6));
  time_legend.push_back({bound_title, grey + " dashtype 4 linewidth 2", ""});
  if (any_departure) {
    time_legend.push_back({departure_title, "", "pointtype 3 pointsize " + point_size(f, 2.2) + " linecolor rgb 'black'"});
  }
  const double t1 = rows.empty() ? 0 : rows.front().t1;
  const std::string t1_title = "t1 = " + short_text(t1) + in(f, {" s: source off", " с: источник отключён"});
  if (errors_drawn) time_legend.push_back({t1_title, grey + " dashtype 2 linewidth 2", ""});
  const bool ru = f.lang == language::ru;
  std::string unstable_not_drawn;
  if (unstable.size() > unstable_drawn) {
    const std::size_t n = unstable.size() - unstable_drawn;
    unstable_not_drawn = "(" + std::to_string(n) +
                         (ru ? std::string(" ") + russian_plural(n, "неустойчивый шаг не показан", "неустойчивых шага не показаны",
                                                                  "неустойчивых шагов не показаны")
                             : std::string(n == 1 ? " more unstable step not drawn" : " more unstable steps not drawn")) +
                         ")";
    time_legend.push_back({unstable_not_drawn, "", ""});
  }
  std::string not_drawn, left_out;
  if (errors_drawn && drawn.size() < stable.size()) {
    const std::size_t n = stable.size() - drawn.size();
    not_drawn = "(" + std::to_string(n) +
                (ru ? std::string(" ") + russian_plural(n, "шаг не показан", "шага не показаны", "шагов не показаны")
                    : std::string(n == 1 ? " more step not drawn" : " more steps not drawn")) +
                ")";
    time_legend.push_back({not_drawn, "", ""});
  }
  const std::size_t unstable_total = unstable_steps.size();
  if (unstable_total > 0 && errors_drawn) {
    left_out = "(" + std::string(in(f, {"the errors leave out ", "погрешности без "})) + std::to_string(unstable_total) +
               (ru ? std::string(" ") + russian_plural(unstable_total, "неустойчивого шага", "неустойчивых шагов",
                                                       "неустойчивых шагов")
                   : std::string(unstable_total == 1 ? " unstable step" : " unstable steps")) +
               ")";
    time_legend.push_back({left_out, "", ""});
  }
  // Which arithmetic the panels draw, where the study holds the rule's
  // own: the left and middle panels the first of the study's, the right
  // ones each (named where both are drawn).
  const bool any_ideal = std::any_of(rows.begin(), rows.end(), [](const study_row& row) { return row.ideal; });
  const std::string arithmetic_note =
      first_ideal ? in(f, {"(ideal arithmetic)", "(идеальная арифметика)"})
                  : in(f, {"(the program's arithmetic)", "(арифметика программы)"});
  if (any_ideal) time_legend.push_back({arithmetic_note, "", ""});
  // Without the error panels: why, and the limit that they would draw.
  const std::string no_errors =
      stable.empty() ? in(f, {"(no stable step: the errors need one)", "(нет устойчивого шага: без него нет погрешностей)"})
                     : in(f, {"(no stable step has an error above zero: no errors drawn)",
                              "(у устойчивых шагов нет погрешности больше нуля: погрешности не показаны)"});
  const std::string limit_note =
      limit ? in(f, {"(stability limit h* = ", "(предел устойчивости h* = "}) + limit_text(*limit) + seconds + ")" : "";
  if (!errors_drawn) {
    time_legend.push_back({no_errors, "", ""});
    if (limit) time_legend.push_back({limit_note, "", ""});
  }
  const std::string before_title = in(f, {"before t1", "до t1"});
  const std::string after_title = in(f, {"after t1", "после t1"});
  for (int b = 0; b < arithmetics; ++b) {
    const bool ideal = both ? b == 1 : errors.front().ideal;
    step_legend.push_back(series_entry(f, before_title + (ideal && both ? ideal_words : ""),
                                       max_series - 1 - 2 * static_cast<std::size_t>(b), true, true));
    step_legend.push_back(series_entry(f, after_title + (ideal && both ? ideal_words : ""),
                                       max_series - 2 - 2 * static_cast<std::size_t>(b), true, true));
  }
  if (any_reference) step_legend.push_back({order_name(f, order), grey + " dashtype 2 linewidth 1.5", ""});
  const std::string unstable_title = in(f, {"unstable step", "неустойчивый шаг"});
  if (!unstable_steps.empty()) {
    step_legend.push_back({unstable_title, "linecolor rgb 'black' dashtype 3 linewidth 2", ""});
  }
  if (limit) {
    step_legend.push_back({in(f, {"stability limit h*", "предел устойчивости h*"}), grey + " dashtype 1 linewidth 3", ""});
  }
  if (first_ideal && !both && arithmetics > 0) step_legend.push_back({arithmetic_note, "", ""});

  // The axes: the two panels of a column share their x axis, labelled under
  // the lower one.
  const log_axis state_axis[2] = {log_axis(std::max(state_span[0].low, state_span[0].high * 1e-7), state_span[0].high, 1.5),
                                  log_axis(std::max(state_span[1].low, state_span[1].high * 1e-7), state_span[1].high, 1.5)};
  const log_axis error_axis[2] = {log_axis(error_span[0].low, error_span[0].high, 1.5),
                                  log_axis(error_span[1].low, error_span[1].high, 1.5)};
  const log_axis worst_axis[2] = {log_axis(worst_span[0].low, worst_span[0].high, 1.5),
                                  log_axis(worst_span[1].low, worst_span[1].high, 1.5)};
  const log_axis step_axis(steps.low, steps.high, 1.25);
  const char* time_label = in(f, {"time t, s", "время t, с"});
  const char* quantities[2][3] = {{"|I|, A", "|I - I exact|, A", "worst |I - I exact|, A"},
                                  {"|U|, V", "|U - U exact|, V", "worst |U - U exact|, V"}};
  const char* quantities_ru[2][3] = {{"|I|, А", "|I - I точн.|, А", "наибольшая |I - I точн.|, А"},
                                     {"|U|, В", "|U - U точн.|, В", "наибольшая |U - U точн.|, В"}};
  std::vector<panel_texts> panels;
  const int columns = errors_drawn ? 3 : 1;
  for (int q = 0; q < 2; ++q) {
    for (int c = 0; c < columns; ++c) {
      panel_texts p;
      p.xlabel = c == 2 ? in(f, {"step h, s", "шаг h, с"}) : time_label;
      p.ylabel = f.lang == language::ru ? quantities_ru[q][c] : quantities[q][c];
      p.ytick_chars = 5;
      p.xtick_chars = c == 2 ? step_axis.label_chars() : 6;
      p.x_shared = q == 0;
      panels.push_back(p);
    }
  }
  const std::string title =
      title_of(r, "transient-study, " + data.program +
                      (errors_drawn
                           ? in(f, {": the state, the error against time at each step, and the worst error against the step",
                                    ": состояние, погрешность во времени на каждом шаге и наибольшая погрешность в "
                                    "зависимости от шага"})
                           : in(f, {": the state at each step", ": состояние на каждом шаге"})));
  const std::vector<std::vector<legend_entry>> legends =
      errors_drawn ? std::vector<std::vector<legend_entry>>{time_legend, {}, step_legend}
                   : std::vector<std::vector<legend_entry>>{time_legend};
  const std::vector<std::size_t> spans = errors_drawn ? std::vector<std::size_t>{2, 1, 1} : std::vector<std::size_t>{1};
  const double chars = character_pixels(f);

  // The limit's label above its line in the upper of the two panels, whose
  // axis of steps the lower one shares, kept within the panel's width: to
  // one side of the line where it is near an end of the axis; in a line of
  // its own above the plot where the axis's heading would cover it.
  const std::string limit_label = limit ? "h* = " + limit_text(*limit) + seconds : "";
  std::string limit_place = "center";
  layout l(f, title, static_cast<std::size_t>(columns), panels, legends, spans);
  if (limit && errors_drawn) {
    const double at = std::log(*limit / step_axis.low()) / std::log(step_axis.high() / step_axis.low()) * l.plot_width();
    const double width = static_cast<double>(characters(limit_label)) * chars;
    double from = at - width / 2;
    if (at < width / 2) {
      limit_place = "left";
      from = at;
    }
    if (l.plot_width() - at < width / 2) {
      limit_place = "right";
      from = at - width;
    }
    bool moved = false;
    if (l.heading_covers(2, from, from + width)) panels[2].label_above = moved = true;
    if (moved) l = layout(f, title, static_cast<std::size_t>(columns), panels, legends, spans);
  }
  const double line = line_pixels(f);

  std::string s = opening(r) + l.multiplot();
  // The time axes: tics of a round spacing, as many as their numbers
  // have room for, five at most.
  // Round times, as many as their labels have room for, five at most, and
  // two at least.
  const double time_room = std::max(chars * 7, l.plot_width() / 5);
  const double spacing = linear_step(t_start, t_end, l.plot_width(), time_room);
  auto time_axis = [&](bool labelled) {
    return "unset logscale x\nset xrange [" + number_text(t_start) + ":" + number_text(t_end) + "]\nset format x '" +
           (labelled ? "%g" : "") + "'\nset xtics " + number_text(spacing) + "\nset mxtics default\n";
  };
  const std::string t1_mark = "set arrow 1 from " + number_text(t1) + ", graph 0 to " + number_text(t1) +
                              ", graph 1 nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\n";
  const std::string departure_size = point_size(f, 2.2);
  for (int q = 0; q < 2; ++q) {
    const std::size_t row = static_cast<std::size_t>(q) * static_cast<std::size_t>(columns);
    const int column = q == 0 ? 2 : 3;  // of |I| or |U| in the left panels' files
    const bool labelled = q == 1;

    // The state.
    s += l.panel(row) + time_axis(labelled) + state_axis[q].commands("y", l.plot_height(), line * log_axis::y_room_lines);
    std::string plot = "plot 'exact.tsv' using 1:(($" + std::to_string(column) + ") > 0 ? $" + std::to_string(column) +
                       " : NaN) with lines linewidth 2.5 " + line_words(0) + " title " + quoted(l.entry(0, exact_title)) + ", ";
    for (std::size_t k = 0; k < states.size(); ++k) {
      plot += "'states.tsv' index " + std::to_string(k) + " using 1:(($" + std::to_string(column) + ") > 0 ? $" +
              std::to_string(column) + " : NaN) with linespoints linewidth 1.5 pointsize " + point_size(f, 0.6) + " " +
              style_words(style.at(states[k])) + " title " + quoted(l.entry(0, step_title(states[k]))) + ", ";
    }
    plot += number_text(bound[q]) + " with lines dashtype 4 linewidth 2 linecolor rgb '" + reference_grey + "' title " +
            quoted(l.entry(0, bound_title)) + ", ";
    if (any_departure) {
      plot += "'departures.tsv' using 1:" + std::to_string(column) + " with points pointtype 3 pointsize " +
              departure_size + " linewidth 2 linecolor rgb 'black' title " + quoted(l.entry(0, departure_title)) + ", ";
    }
    if (!unstable_not_drawn.empty()) plot += "keyentry with points pointtype 0 title " + quoted(l.entry(0, unstable_not_drawn)) + ", ";
    s += plot.substr(0, plot.size() - 2) + "\n" + l.after(row);
    if (!errors_drawn) continue;

    // The error against time.
    const int value = q == 0 ? 3 : 4;  // I or U in data.tsv, its exact value two columns on
    const std::string error = "(abs($" + std::to_string(value) + " - $" + std::to_string(value + 2) + ") > 0 ? abs($" +
                              std::to_string(value) + " - $" + std::to_string(value + 2) + ") : NaN)";
    s += l.panel(row + 1) + time_axis(labelled) + error_axis[q].commands("y", l.plot_height(), line * log_axis::y_room_lines) + t1_mark;
    plot = "plot ";
    for (const std::size_t k : drawn) {
      plot += "'data.tsv' index " + std::to_string(k) + " using 2:" + error + " with linespoints linewidth 1.5 pointsize " +
              point_size(f, 0.6) + " " + style_words(style.at(k)) + " title " + quoted(l.entry(1, step_title(k))) + ", ";
    }
    plot += std::string("keyentry with lines dashtype 2 linewidth 2 linecolor rgb '") + reference_grey + "' title " +
            quoted(l.entry(1, t1_title)) + ", ";
    if (!not_drawn.empty()) plot += "keyentry with points pointtype 0 title " + quoted(l.entry(1, not_drawn)) + ", ";
    if (!left_out.empty()) plot += "keyentry with points pointtype 0 title " + quoted(l.entry(1, left_out)) + ", ";
    s += plot.substr(0, plot.size() - 2) + "\nunset arrow 1\n" + l.after(row + 1);

    // The worst error against the step.
    s += l.panel(row + 2) +
         step_axis.commands("x", l.plot_width(), chars * (static_cast<double>(step_axis.label_chars()) + 2), labelled) +
         worst_axis[q].commands("y", l.plot_height(), line * log_axis::y_room_lines);
    int arrow = 10;
    for (const double step : unstable_steps) {
      s += "set arrow " + std::to_string(arrow++) + " from " + number_text(step) + ", graph 0 to " + number_text(step) +
           ", graph 1 nohead dashtype 3 linewidth 2 linecolor rgb 'black'\n";
    }
    if (limit) {
      s += "set arrow " + std::to_string(arrow++) + " from " + number_text(*limit) + ", graph 0 to " +
           number_text(*limit) + ", graph 1 nohead dashtype 1 linewidth 3 linecolor rgb '" + reference_grey + "'\n";
      if (q == 0) {
        s += "set label 2 " + quoted(limit_label) + " at " + number_text(*limit) + ", graph 1 " + limit_place +
             " offset 0,0.75 textcolor rgb '" + reference_grey + "'\n";
      }
    }
    plot = "plot ";
    for (int b = 0; b < arithmetics; ++b) {
      const bool ideal = both ? b == 1 : errors.front().ideal;
      const std::string which = ideal && both ? ideal_words : "";
      const int before = q == 0 ? 2 : 4;
      plot += "'errors.tsv' index " + std::to_string(b) + " using 1:" + std::to_string(before) +
              " with linespoints linewidth 2 pointsize " + point_size(f, 1) + " " +
              style_words(max_series - 1 - 2 * static_cast<std::size_t>(b)) + " title " +
              quoted(l.entry(2, before_title + which)) + ", 'errors.tsv' index " + std::to_string(b) + " using 1:" +
              std::to_string(before + 1) + " with linespoints linewidth 2 pointsize " + point_size(f, 1) + " " +
              style_words(max_series - 2 - 2 * static_cast<std::size_t>(b)) + " title " +
              quoted(l.entry(2, after_title + which)) + ", ";
    }
    if (reference_through(q) > 0) {
      plot += reference_slope(anchor->step, reference_through(q), order, l.entry(2, order_name(f, order)), 2) + ", ";
    }
    if (!unstable_steps.empty()) {
      plot += "keyentry with lines dashtype 3 linewidth 2 linecolor rgb 'black' title " + quoted(l.entry(2, unstable_title)) + ", ";
    }
    s += (plot == "plot " ? "plot NaN notitle\n" : plot.substr(0, plot.size() - 2) + "\n") + l.after(row + 2);
    for (int a = 10; a < arrow; ++a) s += "unset arrow " + std::to_string(a) + "\n";
    s += "unset label 2\nunset logscale x\n";
  }
  s += "unset multiplot\n";
  return {s,
          {{"data.tsv", as_columns(report_data(data))},
           {"errors.tsv", as_columns(errors)},
           {"exact.tsv", exact_tsv},
           {"states.tsv", states_tsv},
           {"departures.tsv", departures_tsv}},
          l.cramped()};
}

}  // namespace plot
