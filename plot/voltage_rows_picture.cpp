// transient4's rows of the capacitor voltage: against time where the
// report is the program's own (a row every rows_every passes of its step),
// else against the row, since the step of other data is not in the report.
// A value printed as asterisks is drawn as nothing, and counted.
#include <cmath>

#include "axes.hpp"
#include "columns.hpp"
#include "layout.hpp"
#include "picture.hpp"

namespace plot {

picture voltage_rows_picture(const voltage_rows& data, const request& r, const known_report& known) {
  const frame& f = r.f;
  const bool timed = !known.program.empty();
  const std::string name = timed ? known.program : r.source;
  std::size_t beyond = 0;
  for (const double v : data.voltages) beyond += std::isnan(v);
  panel_texts texts;
  texts.ylabel = in(f, {"capacitor voltage U, V", "напряжение конденсатора U, В"});
  texts.xlabel = timed ? in(f, {"time t, s", "время t, с"})
                       : in(f, {"row (the data are not transient4's own: the time of a row is not known)",
                                "строка (данные не собственные transient4: время строки неизвестно)"});
  texts.ytick_chars = 7;
  const std::string u_title = in(f, {"U, V", "U, В"});
  const std::string t1_title =
      std::string("t1 = ") + short_text(known.t1) + in(f, {" s: the source is switched off", " с: источник отключён"});
  const std::string beyond_title =
      std::string(in(f, {"U beyond its field's width (asterisks in the report): ", "U шире своего поля (звёздочки в отчёте): "})) +
      std::to_string(beyond);
  std::vector<legend_entry> legend{series_entry(f, u_title, 0, true, true)};
  if (timed) legend.push_back({t1_title, std::string("linecolor rgb '") + reference_grey + "' dashtype 2 linewidth 2", ""});
  if (beyond > 0) legend.push_back({beyond_title, "", ""});
  const layout l(f, title_of(r, name + in(f, {": capacitor voltage U against time", ": напряжение конденсатора U во времени"})),
                 1, {texts}, {legend});
  // Round ticks, as many as their labels have room for.
  double low = 0, high = 0;
  bool any = false;
  for (const double v : data.voltages) {
    if (std::isnan(v)) continue;
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
  const double rows = static_cast<double>(data.voltages.size());
  const double x_high = timed ? rows * known.rows_every * known.step : rows;
  std::string s = opening(r) + l.title() + l.panel(0) +
                  linear_tics("x", 0, x_high, l.plot_width(), character_pixels(f) * 8) +
                  (high > low ? linear_tics("y", low, high, l.plot_height(), line_pixels(f) * log_axis::y_room_lines) : "");
  std::string x = "1";
  std::string plot = "plot 'data.tsv' using ";
  std::string extra;
  if (timed) {
    // Row k holds the state after k * rows_every passes.
    const double every = known.rows_every * known.step;
    x = "($1 * " + number_text(every) + ")";
    s += "set xrange [0:*]\nset arrow from " + number_text(known.t1) + ", graph 0 to " + number_text(known.t1) +
         ", graph 1 nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\n";
    extra += std::string(", keyentry with lines dashtype 2 linewidth 2 linecolor rgb '") + reference_grey + "' title " +
             quoted(l.entry(0, t1_title));
  }
  if (beyond > 0) extra += ", keyentry with points pointtype 0 title " + quoted(l.entry(0, beyond_title));
  plot += x + ":2 with linespoints linewidth 2 pointsize " + point_size(f, 1) + " " + style_words(0) + " title " +
          quoted(l.entry(0, u_title)) + extra + "\n";
  return {s + plot + l.after(0), {{"data.tsv", as_columns(report_data(data))}}, l.cramped()};
}

}  // namespace plot
