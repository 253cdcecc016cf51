// transient4's rows of the capacitor voltage: against time where the
// report is the program's own (a row every rows_every passes of its step),
// else against the row, since the step of other data is not in the report.
#include "columns.hpp"
#include "picture.hpp"

namespace plot {

picture voltage_rows_picture(const report_data& data, const request& r, const known_report& known) {
  const frame& f = r.f;
  const bool timed = !known.program.empty();
  const std::string name = timed ? known.program : r.source;
  std::string s = opening(r, name + in(f, {": capacitor voltage U against time", ": напряжение конденсатора U во времени"}));
  s += "set ylabel " + quoted(in(f, {"capacitor voltage U, V", "напряжение конденсатора U, В"})) +
       "\nset key outside bottom center horizontal\nset style textbox opaque noborder\n";
  std::string x = "1";
  if (timed) {
    // Row k holds the state after k * rows_every passes.
    const double every = known.rows_every * known.step;
    x = "($1 * " + number_text(every) + ")";
    s += "set xlabel " + quoted(in(f, {"time t, s", "время t, с"})) + "\nset xrange [0:*]\n";
    s += "set arrow from " + number_text(known.t1) + ", graph 0 to " + number_text(known.t1) +
         ", graph 1 nohead dashtype 2 linewidth 2 linecolor rgb '" + reference_grey + "'\nset label " +
         quoted(std::string("t1 = ") + short_text(known.t1) +
                in(f, {" s: the source is switched off", " с: источник отключён"})) +
         " at " + number_text(known.t1) + ", graph 0.96 offset 0.6,0 left front boxed textcolor rgb '" + reference_grey +
         "'\n";
  } else {
    s += "set xlabel " +
         quoted(in(f, {"row (the data are not transient4's own: the time of a row is not known)",
                       "строка (данные не собственные transient4: время строки неизвестно)"})) +
         "\n";
  }
  s += "plot 'data.tsv' using " + x + ":2 with linespoints linewidth 2 " + style_words(0) + " title " +
       quoted(in(f, {"U, V", "U, В"})) + "\n";
  return {s, {{"data.tsv", as_columns(data)}}};
}

}  // namespace plot
