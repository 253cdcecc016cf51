// What the kinds of picture share: the choice of kind and of the study's
// rows to draw, the opening of the script, the refusal of a study with
// nothing to draw and the reference slopes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <recout/printable.hpp>

#include "support/float_chars.hpp"

#include "columns.hpp"
#include "picture.hpp"

namespace plot {
namespace {

const char* arithmetic_name(arithmetic_choice a) {
  return a == arithmetic_choice::program ? "program" : a == arithmetic_choice::ideal ? "ideal" : "both";
}

// Keeps the rows of the arithmetic asked for; refuses one the study lacks.
template <class Row>
void choose_arithmetic(std::vector<Row>& rows, const std::optional<arithmetic_choice>& asked) {
  if (!asked) return;
  const bool program = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return !row.ideal; });
  const bool ideal = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.ideal; });
  const bool wanted_program = *asked != arithmetic_choice::ideal;
  const bool wanted_ideal = *asked != arithmetic_choice::program;
  if ((wanted_program && !program) || (wanted_ideal && !ideal)) {
    throw bad_usage(std::string("--arithmetic ") + arithmetic_name(*asked) + ": the study holds " +
                    (program && ideal ? "both arithmetics" : program ? "the program's arithmetic only"
                                                                     : "the rule's own arithmetic only"));
  }
  std::erase_if(rows, [&](const Row& row) { return row.ideal ? !wanted_ideal : !wanted_program; });
}

// The same float: the study's steps are single-precision values, printed
// to 17 digits.
bool same_step(double a, double b) { return static_cast<float>(a) == static_cast<float>(b); }

void choose_transient(transient_study& s, const request& r) {
  choose_arithmetic(s.rows, r.arithmetic);
  if (r.arithmetic) {
    const bool ideal_only = *r.arithmetic == arithmetic_choice::ideal;
    const bool program_only = *r.arithmetic == arithmetic_choice::program;
    std::erase_if(s.departures, [&](const departure& d) { return d.ideal ? program_only : ideal_only; });
  }
  if (!r.steps) return;
  for (const double step : *r.steps) {
    const bool held = std::any_of(s.rows.begin(), s.rows.end(), [&](const study_row& row) { return same_step(row.step, step); });
    // Named by the float's shortest decimal, which tells it from the
    // study's steps (1.0000001e-4 is no 1e-4), or as given beyond the
    // floats' range.
    if (!held) {
      const auto single = static_cast<float>(step);
      throw bad_usage("--steps: the study has no step " +
                      (std::isfinite(single) && single > 0 ? support::float_text(single, std::chars_format::general)
                                                           : short_text(step)) +
                      " s");
    }
  }
  auto chosen = [&](double step) {
    return std::any_of(r.steps->begin(), r.steps->end(), [&](double s) { return same_step(s, step); });
  };
  std::erase_if(s.rows, [&](const study_row& row) { return !chosen(row.step); });
  std::erase_if(s.departures, [&](const departure& d) { return !chosen(d.step); });
}

void choose_heat(heat_study& s, const request& r) {
  choose_arithmetic(s.rows, r.arithmetic);
  if (!r.rules) return;
  for (const std::string& rule : *r.rules) {
    if (std::none_of(s.rows.begin(), s.rows.end(), [&](const heat_study_row& row) { return row.rule == rule; })) {
      throw bad_usage("--rules: the study has no error of the rule " + rule + " to draw");
    }
  }
  std::erase_if(s.rows, [&](const heat_study_row& row) {
    return std::find(r.rules->begin(), r.rules->end(), row.rule) == r.rules->end();
  });
}

}  // namespace

picture_size pixels_of(const report_data& data) {
  return std::holds_alternative<transient_study>(data) ? transient_study_pixels : report_pixels;
}

void choose(report_data& data, const request& r) {
  auto* transient = std::get_if<transient_study>(&data);
  auto* heat = std::get_if<heat_study>(&data);
  if (r.rules && heat == nullptr) throw bad_usage("--rules: only a heat study's picture draws rules");
  if (r.steps && transient == nullptr) throw bad_usage("--steps: only a transient study's picture draws steps");
  if (r.arithmetic && transient == nullptr && heat == nullptr) {
    throw bad_usage("--arithmetic: only a study's picture has an arithmetic to choose");
  }
  if (transient != nullptr) choose_transient(*transient, r);
  if (heat != nullptr) choose_heat(*heat, r);
}

std::string opening(const request& r) {
  // A light grid, behind the data in every format.
  return terminal(r.f, r.output) + "set datafile separator '\\t'\nset grid back linecolor rgb '#c8c8c8' linewidth 0.8 dashtype 3\n";
}

std::string title_of(const request& r, const std::string& own) { return r.title ? *r.title : own; }

// Gives one clause of a plot command, without commas, for the caller to join. The curve equals e0
// at x0; with p = -2 it falls to e0 / 100 at 10 * x0.
std::string reference_slope(double x0, double e0, int p, const std::string& title, int dash) {
  return number_text(e0) + " * (x / " + number_text(x0) + ") ** (" + std::to_string(p) +
         ") with lines linewidth 1.5 dashtype " + std::to_string(dash) + " linecolor rgb '" + reference_grey +
         "' title " + quoted(title);
}

std::string order_name(const frame& f, int order) {
  switch (order) {
    case 1:
      return in(f, {"first order", "первый порядок"});
    case 2:
      return in(f, {"second order", "второй порядок"});
    case 3:
      return in(f, {"third order", "третий порядок"});
    case 4:
      return in(f, {"fourth order", "четвёртый порядок"});
    default:
      return in(f, {"order ", "порядок "}) + std::to_string(order);
  }
}

const char* nothing_to_draw(const report_data& data) {
  if (const auto* heat = std::get_if<heat_study>(&data)) {
    if (!heat->rows.empty()) return nullptr;
    return heat->below_a_double == 0
               ? "nothing to draw: every error of the study is zero, and logarithmic axes have no zero"
               : "nothing to draw: every error of the study is zero or lies below the range of a double (about "
                 "2.2e-308), in which the picture is drawn";
  }
  const auto* study = std::get_if<transient_study>(&data);
  if (study == nullptr) return nullptr;
  if (any_error_above_zero(worst_errors(study->rows))) return nullptr;
  // Without an error to draw, the state of the unstable steps is the
  // picture, where a value of it, or the bound it left, lies above zero.
  const bool any_unstable = !study->departures.empty() ||
                            std::any_of(study->rows.begin(), study->rows.end(), [](const study_row& row) { return row.unstable; });
  if (!any_unstable) return "nothing to draw: no stable step of the study has an error above zero, which logarithmic axes need";
  auto positive = [](double v) { return std::isfinite(v) && std::fabs(v) > 0; };
  for (const study_row& row : study->rows) {
    if (positive(row.i) || positive(row.u) || positive(row.i_exact) || positive(row.u_exact)) return nullptr;
  }
  for (const departure& d : study->departures) {
    if (positive(d.i) || positive(d.u) || positive(d.i_exact) || positive(d.u_exact)) return nullptr;
  }
  for (const std::optional<state_bound>& b : study->bound) {
    if (b && (positive(b->i) || positive(b->u))) return nullptr;
  }
  return "nothing to draw: every value of the study is zero, and logarithmic axes have no zero";
}

picture picture_of(const report_data& data, const request& asked) {
  // The text as large as asked, or, where the picture cannot hold that with
  // room for every plot, the largest that it can (found to a hundredth of
  // the scale asked; a twentieth of its size where even that is too large).
  picture p = picture_of_text(data, asked);
  if (!p.cramped) return p;
  request r = asked;
  double fits = 0.05, too_large = asked.f.font_scale;
  while (too_large - fits > 0.01 * asked.f.font_scale) {
    r.f.font_scale = (fits + too_large) / 2;
    (picture_of_text(data, r).cramped ? too_large : fits) = r.f.font_scale;
  }
  r.f.font_scale = fits;
  return picture_of_text(data, r);
}

picture picture_of_text(const report_data& data, const request& r) {
  struct draw {
    const request& r;
    picture operator()(const time_tables& d) const { return time_table_picture(d, r, r.known.value_or(recognise(d))); }
    picture operator()(const voltage_rows& d) const { return voltage_rows_picture(d, r, recognise(d)); }
    picture operator()(const heat_rules& d) const { return heat_rules_picture(d, r, r.known.value_or(recognise(d))); }
    picture operator()(const transient_study& d) const { return transient_study_picture(d, r); }
    picture operator()(const heat_study& d) const { return heat_study_picture(d, r); }
  };
  return std::visit(draw{r}, data);
}

}  // namespace plot
