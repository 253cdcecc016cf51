// What the kinds of picture share: the choice of kind, the opening of the
// script, the refusal of a study with nothing to draw and the reference
// slopes.
#include <cstdlib>
#include <string>

#include "columns.hpp"
#include "picture.hpp"

namespace plot {

// These pixels are only a starting point: the caller hands them to default_size when the user gave
// no --size.
picture_size pixels_of(const report_data& data) {
  return data.what == report_data::kind::transient_study ? transient_study_pixels : report_pixels;
}

// The tab separator has to be set before the plot command reads data.tsv. The text ends with a
// line end, so a kind can append its own commands directly.
std::string opening(const request& r, const std::string& own) {
  return terminal(r.f, r.output) + "set datafile separator '\\t'\nset grid\nset title " +
         quoted(r.title ? *r.title : own) + "\n";
}

// Gives one clause of a plot command, without commas, for the caller to join. The curve equals e0
// at x0; with p = -2 it falls to e0 / 100 at 10 * x0.
std::string reference_slope(double x0, double e0, int p, const std::string& title, int dash) {
  return number_text(e0) + " * (x / " + number_text(x0) + ") ** (" + std::to_string(p) +
         ") with lines linewidth 1.5 dashtype " + std::to_string(dash) + " linecolor rgb '" + reference_grey +
         "' title " + quoted(title);
}

const char* nothing_to_draw(const report_data& data) {
  if (data.what == report_data::kind::heat_study) {
    // The reader counts zero errors apart and keeps them out of heat_study, so an empty list means
    // none can be drawn. heat_study_picture takes the list's first row, so this check must come
    // before it.
    return data.heat_study.empty() ? "nothing to draw: every error of the study is zero, and logarithmic axes have no zero"
                                   : nullptr;
  }
  if (data.what != report_data::kind::transient_study) return nullptr;
  for (const step_errors& e : worst_errors(data.study)) {
    for (const double v : {e.i_before, e.i_after, e.u_before, e.u_after}) {
      // One positive error is enough to draw.
      if (v > 0) return nullptr;
    }
  }
  return "nothing to draw: no stable step of the study has an error above zero, which logarithmic axes need";
}

picture picture_of(const report_data& data, const request& r) {
  switch (data.what) {
    case report_data::kind::time_table:
      return time_table_picture(data, r, recognise(data));
    case report_data::kind::voltage_rows:
      return voltage_rows_picture(data, r, recognise(data));
    case report_data::kind::heat_rules:
      return heat_rules_picture(data, r, recognise(data));
    case report_data::kind::transient_study:
      return transient_study_picture(data, r);
    case report_data::kind::heat_study:
      return heat_study_picture(data, r);
  }
  // Reached only by a kind without a case above; a new kind needs one there.
  std::abort();
}

}  // namespace plot
