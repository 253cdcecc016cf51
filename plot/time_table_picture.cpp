// A transient report's tables: the coil current and the capacitor voltage
// against time, on two axes whose zeros lie on one line, the switch-off
// time marked. A value printed as asterisks, beyond its field's width, is
// drawn as nothing: its curve stops there, a mark on the edge of the plot
// stands at its time, and the legend says how many there are; an axis
// with no value to draw is left out.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "axes.hpp"
#include "columns.hpp"
#include "layout.hpp"
#include "picture.hpp"

namespace plot {
namespace {

struct range {
  double low = 0;
  double high = 0;
  bool any = false;  // a value to draw
};

// The ranges of I and U, each holding zero and its values, widened so that
// zero lies at the same height on both axes.
std::pair<range, range> aligned(const time_tables& data) {
  range i;
  range u;
  for (const auto& table : data.tables) {
    for (const auto& row : table) {
      for (auto [r, v] : {std::pair<range*, double>{&i, row[1]}, {&u, row[2]}}) {
        if (std::isnan(v)) continue;
        r->low = std::min(r->low, v);
        r->high = std::max(r->high, v);
        r->any = true;
      }
    }
  }
  // The height of zero in each, from the bottom: the higher one for both,
  // below the top, so that an axis of values above zero keeps room.
  for (range* r : {&i, &u}) {
    if (r->high <= r->low) {
      r->low = -1;
      r->high = 1;
    }
  }
  auto zero_at = [](const range& r) { return -r.low / (r.high - r.low); };
  const double at = std::min(std::max(zero_at(i), zero_at(u)), 0.95);
  for (range* r : {&i, &u}) {
    // Zero at `at`: below it `at` of the span, above it the rest, the span
    // wide enough for both ends.
    const double span = std::max(r->high / (1 - at), at > 0 ? -r->low / at : 0.0);
    r->low = -at * span * 1.05;
    r->high = (1 - at) * span * 1.05;
  }
  return {i, u};
}

// The switch-off time: the program's own, or where a report of other data
// starts its second table.
std::optional<double> switch_off(const time_tables& data, const known_report& known) {
  if (!known.program.empty()) return known.t1;
  if (data.tables.size() >= 2 && !data.tables[1].empty()) return data.tables[1].front()[0];
  return std::nullopt;
}

// How many values of column `c` (1: I, 2: U) are asterisks.
std::size_t beyond(const time_tables& data, std::size_t c) {
  std::size_t n = 0;
  for (const auto& table : data.tables) {
    for (const auto& row : table) n += std::isnan(row[c]);
  }
  return n;
}

// The values of column `c` (1: I, 2: U) with no neighbour in their table
// to draw a line to, as "t value" rows: a line of one point draws nothing.
std::string alone(const time_tables& data, std::size_t c) {
  std::string out;
  for (const auto& table : data.tables) {
    for (std::size_t k = 0; k < table.size(); ++k) {
      const bool before = k > 0 && !std::isnan(table[k - 1][c]);
      const bool after = k + 1 < table.size() && !std::isnan(table[k + 1][c]);
      if (!std::isnan(table[k][c]) && !before && !after) out += number_text(table[k][0]) + '\t' + number_text(table[k][c]) + '\n';
    }
  }
  return out;
}

std::string times(const frame& f, std::size_t n) {
  if (f.lang == language::ru) return std::to_string(n) + " " + russian_plural(n, "значение", "значения", "значений");
  return std::to_string(n) + (n == 1 ? " value" : " values");
}

}  // namespace

picture time_table_picture(const time_tables& data, const request& r, const known_report& known) {
  const frame& f = r.f;
  const std::string name = known.program.empty() ? r.source : known.program;
  const auto [i, u] = aligned(data);
  const std::size_t i_beyond = beyond(data, 1);
  const std::size_t u_beyond = beyond(data, 2);
  const std::optional<double> t1 = switch_off(data, known);

  // transient2 prints the time at the start of a pass beside the state
  // after it: the picture says so where it draws them.
  panel_texts texts;
  texts.xlabel = known.program == "transient2"
                     ? in(f, {"time t, s (transient2 prints each state beside the time at the start of its pass: the "
                              "times lag the states by a step)",
                              "время t, с (transient2 печатает каждое состояние рядом со временем начала его шага: "
                              "времена отстают от состояний на шаг)"})
                     : in(f, {"time t, s", "время t, с"});
  texts.ylabel = i.any ? in(f, {"coil current I, A", "ток катушки I, А"}) : "";
  texts.y2label = u.any ? in(f, {"capacitor voltage U, V", "напряжение конденсатора U, В"}) : "";
  texts.ytick_chars = 7;
  texts.y2tick_chars = u.any ? 7 : 0;
  texts.xtick_chars = 6;
  std::vector<legend_entry> legend;
  const std::string i_title = in(f, {"I(t), A", "I(t), А"});
  const std::string u_title = in(f, {"U(t), V", "U(t), В"});
  const std::string i_alone = alone(data, 1);
  const std::string u_alone = alone(data, 2);
  if (i.any) legend.push_back(series_entry(f, i_title, 0, true, !i_alone.empty()));
  if (u.any) legend.push_back(series_entry(f, u_title, 1, true, !u_alone.empty()));
  const std::string t1_title =
      t1 ? std::string("t1 = ") + short_text(*t1) + in(f, {" s: the source is switched off", " с: источник отключён"}) : "";
  if (t1) legend.push_back({t1_title, std::string("linecolor rgb '") + reference_grey + "' dashtype 2 linewidth 2", ""});
  auto beyond_title = [&](const char* quantity, std::size_t n) {
    return std::string(quantity) + in(f, {" beyond its field's width (asterisks in the report): ",
                                          " шире своего поля (звёздочки в отчёте): "}) + times(f, n);
  };
  const std::string i_beyond_title = beyond_title("I", i_beyond);
  const std::string u_beyond_title = beyond_title("U", u_beyond);
  // Their samples: the marks as drawn, a triangle towards the edge in the
  // quantity's colour.
  const std::string mark = point_size(f, 1.6);
  auto mark_entry = [&](const std::string& title, std::size_t style) {
    return legend_entry{title, "", "pointtype 9 pointsize " + mark + " " + colour_words(style)};
  };
  if (i_beyond > 0) legend.push_back(mark_entry(i_beyond_title, 0));
  if (u_beyond > 0) legend.push_back(mark_entry(u_beyond_title, 1));

  const layout l(f, title_of(r, name + in(f, {": coil current I and capacitor voltage U against time",
                                              ": ток катушки I и напряжение конденсатора U во времени"})),
                 1, {texts}, {legend});
  std::string s = opening(r) + l.title() + l.panel(0);
  // Round ticks, as many as their labels have room for.
  double t_low = 0, t_high = 0;
  bool any_time = false;
  for (const auto& table : data.tables) {
    for (const auto& row : table) {
      t_low = any_time ? std::min(t_low, row[0]) : row[0];
      t_high = any_time ? std::max(t_high, row[0]) : row[0];
      any_time = true;
    }
  }
  if (!(t_high > t_low)) {
    // One time only: an axis about it.
    const double half = std::max(std::fabs(t_low) * 0.1, 1e-3);
    t_low -= half;
    t_high += half;
  }
  const double y_room = line_pixels(f) * log_axis::y_room_lines;
  s += "set xrange [" + number_text(t_low) + ":" + number_text(t_high) + "]\n" +
       linear_tics("x", t_low, t_high, l.plot_width(), character_pixels(f) * 8) + "set yrange [" + number_text(i.low) +
       ":" + number_text(i.high) + "]\nset y2range [" + number_text(u.low) + ":" + number_text(u.high) +
       "]\n" + linear_tics("y", i.low, i.high, l.plot_height(), y_room) + "set ytics nomirror\n" +
       (u.any ? linear_tics("y2", u.low, u.high, l.plot_height(), y_room) : "unset y2tics\n") +
       (i.any ? "" : "unset ytics\n") +
       "set arrow from graph 0, first 0 to graph 1, first 0 nohead linewidth 1 linecolor rgb '" + reference_grey + "'\n";
  std::string plot = "plot ";
  if (i.any) {
    plot += "'data.tsv' using 1:2 with lines linewidth 2 " + line_words(0) + " title " + quoted(l.entry(0, i_title)) + ", ";
  }
  if (u.any) {
    plot += "'data.tsv' using 1:3 axes x1y2 with lines linewidth 2 " + line_words(1) + " title " +
            quoted(l.entry(0, u_title)) + ", ";
  }
  // The values alone, as points of their quantity's style.
  std::vector<std::pair<std::string, std::string>> files{{"data.tsv", as_columns(report_data(data))}};
  for (const auto& [file, rows, axes, style] :
       {std::tuple<const char*, const std::string&, const char*, std::size_t>{"alone_i.tsv", i_alone, "", 0},
        {"alone_u.tsv", u_alone, "axes x1y2 ", 1}}) {
    if (rows.empty()) continue;
    files.emplace_back(file, "# t\tvalue\n" + rows);
    plot += std::string("'") + file + "' using 1:2 " + axes + "with points pointtype " +
            std::to_string(style_of(style).point) + " pointsize " + point_size(f, 1) + " " + colour_words(style) +
            " notitle, ";
  }
  if (t1) {
    s += "set arrow from " + number_text(*t1) + ", graph 0 to " + number_text(*t1) +
         ", graph 1 nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\n";
    plot += std::string("keyentry with lines dashtype 2 linewidth 2 linecolor rgb '") + reference_grey + "' title " +
            quoted(l.entry(0, t1_title)) + ", ";
  }
  // The values beyond their fields: a mark at the edge of the plot, at the
  // top where the last value drawn before it was above zero, else at the
  // bottom; U's a mark's height inside I's, so that both show at a time
  // where both are beyond.
  struct marks {
    int column;
    std::size_t n;
    std::size_t style;
    std::string title;
  };
  const double inset = (i.high - i.low) * 1.3 * 1.6 * point_size_pixels(f) / std::max(l.plot_height(), 1.0);
  for (const marks& m : {marks{2, i_beyond, 0, i_beyond_title}, marks{3, u_beyond, 1, u_beyond_title}}) {
    const int column = m.column;
    const std::size_t n = m.n;
    const std::size_t style = m.style;
    const std::string& title = m.title;
    if (n == 0) continue;
    const double edge_high = column == 2 ? i.high : i.high - inset;
    const double edge_low = column == 2 ? i.low : i.low + inset;
    std::string edges;
    for (const auto& table : data.tables) {
      double last = 1;
      for (const auto& row : table) {
        const double v = row[static_cast<std::size_t>(column - 1)];
        if (!std::isnan(v)) {
          last = v;
          continue;
        }
        edges += number_text(row[0]) + '\t' + number_text(last >= 0 ? edge_high : edge_low) + '\t' +
                 (last >= 0 ? "up" : "down") + '\n';
      }
    }
    const std::string file = column == 2 ? "beyond_i.tsv" : "beyond_u.tsv";
    files.emplace_back(file, "# t\tedge\tside\n" + edges);
    plot += "'" + file + "' using 1:(strcol(3) eq 'up' ? $2 : NaN) with points pointtype 9 pointsize " + mark + " " +
            colour_words(style) + " title " + quoted(l.entry(0, title)) + ", '" + file +
            "' using 1:(strcol(3) eq 'down' ? $2 : NaN) with points pointtype 11 pointsize " + mark + " " +
            colour_words(style) + " notitle, ";
  }
  if (plot == "plot ") plot = "plot NaN notitle, ";
  plot.resize(plot.size() - 2);
  return {s + plot + "\n" + l.after(0), files, l.cramped()};
}

}  // namespace plot
