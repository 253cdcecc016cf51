// A transient report's tables: the coil current and the capacitor voltage
// against time, on two axes whose zeros lie on one line, the switch-off
// time marked.
#include <algorithm>
#include <cmath>

#include "columns.hpp"
#include "picture.hpp"

namespace plot {
namespace {

struct range {
  double low = 0;
  double high = 0;
};

// The ranges of I and U, each holding zero and its values, widened so that
// zero lies at the same height on both axes.
std::pair<range, range> aligned(const report_data& data) {
  range i;
  range u;
  for (const auto& table : data.tables) {
    for (const auto& row : table) {
      i.low = std::min(i.low, row[1]);
      i.high = std::max(i.high, row[1]);
      u.low = std::min(u.low, row[2]);
      u.high = std::max(u.high, row[2]);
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
std::optional<double> switch_off(const report_data& data, const known_report& known) {
  if (!known.program.empty()) return known.t1;
  if (data.tables.size() >= 2 && !data.tables[1].empty()) return data.tables[1].front()[0];
  return std::nullopt;
}

}  // namespace

picture time_table_picture(const report_data& data, const request& r, const known_report& known) {
  const frame& f = r.f;
  const std::string name = known.program.empty() ? r.source : known.program;
  std::string s = opening(r, name + in(f, {": coil current I and capacitor voltage U against time",
                                           ": ток катушки I и напряжение конденсатора U во времени"}));
  const auto [i, u] = aligned(data);
  // transient2 prints the time at the start of a pass beside the state
  // after it: the picture says so where it draws them.
  const std::string time =
      known.program == "transient2"
          ? in(f, {"time t, s (transient2 prints each state beside the time at the start of its pass: the times lag "
                   "the states by a step)",
                   "время t, с (transient2 печатает каждое состояние рядом со временем начала его шага: времена "
                   "отстают от состояний на шаг)"})
          : in(f, {"time t, s", "время t, с"});
  s += "set xlabel " + quoted(time) + "\nset ylabel " +
       quoted(in(f, {"coil current I, A", "ток катушки I, А"})) + "\nset y2label " +
       quoted(in(f, {"capacitor voltage U, V", "напряжение конденсатора U, В"})) +
       "\nset ytics nomirror\nset y2tics\nset yrange [" + number_text(i.low) + ":" + number_text(i.high) +
       "]\nset y2range [" + number_text(u.low) + ":" + number_text(u.high) +
       "]\nset key outside bottom center horizontal\nset style textbox opaque noborder\n"
       "set arrow from graph 0, first 0 to graph 1, first 0 nohead linewidth 1 linecolor rgb '" +
       reference_grey + "'\n";
  if (const std::optional<double> t1 = switch_off(data, known)) {
    s += "set arrow from " + number_text(*t1) + ", graph 0 to " + number_text(*t1) +
         ", graph 1 nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\nset label " +
         quoted(std::string(in(f, {"t1 = ", "t1 = "})) + short_text(*t1) +
                in(f, {" s: the source is switched off", " с: источник отключён"})) +
         " at " + number_text(*t1) + ", graph 0.96 offset 0.6,0 left front boxed textcolor rgb '" + reference_grey +
         "'\n";
  }
  s += "plot 'data.tsv' using 1:2 with lines linewidth 2 " + style_words(0) + " title " +
       quoted(in(f, {"I(t), A", "I(t), А"})) + ", '' using 1:3 axes x1y2 with lines linewidth 2 " + style_words(1) +
       " title " + quoted(in(f, {"U(t), V", "U(t), В"})) + "\n";
  return {s, {{"data.tsv", as_columns(data)}}};
}

}  // namespace plot
