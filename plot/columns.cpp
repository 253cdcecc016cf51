/*
 * Turns parsed reports and studies into tab-separated text for gnuplot, and reduces a transient
 * study to its largest errors per step. Rows are taken in the order given, and a change of key
 * between neighbours starts a new group, so rows that belong together must arrive together. All
 * numbers pass through one formatter, so a missing value reads the same everywhere.
 */
#include "columns.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plot {
namespace {

std::string number_text(double value) {
  // printf may spell a NaN with a sign or in another form by platform; this fixes one spelling.
  if (std::isnan(value)) return "nan";
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

std::vector<step_errors> worst_errors(const std::vector<study_row>& rows) {
  std::vector<step_errors> out;
  const double none = std::nan("");
  // NaN means no error yet, so the first one replaces it: 0.2, 0.5, 0.3 give 0.2, 0.5, 0.5. A
  // later NaN error leaves a number in place, because std::max keeps its first argument when the
  // comparison is false.
  auto worse = [](double& worst, double error) { worst = std::isnan(worst) ? error : std::max(worst, error); };
  for (const study_row& r : rows) {
    if (r.unstable) continue;
    // Only the last entry is compared: steps 0.1, 0.1, 0.2, 0.1 make three entries. A step with
    // only unstable rows makes none.
    if (out.empty() || out.back().step != r.step || out.back().ideal != r.ideal) {
      out.push_back({r.step, none, none, none, none, r.ideal});
    }
    step_errors& e = out.back();
    const double di = std::fabs(r.i - r.i_exact);
    const double du = std::fabs(r.u - r.u_exact);
    // A row exactly at t1 counts as after it.
    worse(r.t < r.t1 ? e.i_before : e.i_after, di);
    worse(r.t < r.t1 ? e.u_before : e.u_after, du);
  }
  return out;
}

std::string as_columns(const std::vector<step_errors>& errors) {
  // An error of zero has no place on logarithmic axes: it is left out as
  // NaN, as a side without rows is.
  auto drawn = [](double v) { return number_text(v > 0 ? v : std::nan("")); };
  std::string out = "# step\tI before t1\tI after t1\tU before t1\tU after t1\n";
  for (std::size_t k = 0; k < errors.size(); ++k) {
    const step_errors& e = errors[k];
    // The previous row already ended its line, so two more newlines leave two blank lines, where
    // gnuplot starts a new index.
    if (k > 0 && errors[k - 1].ideal != e.ideal) out += "\n\n";  // one block per arithmetic
    out += number_text(e.step) + '\t' + drawn(e.i_before) + '\t' + drawn(e.i_after) + '\t' + drawn(e.u_before) +
           '\t' + drawn(e.u_after) + '\n';
  }
  return out;
}

namespace {

std::string columns_of(const time_tables& data) {
  std::string out = "# t\tI\tU\n";
  for (std::size_t k = 0; k < data.tables.size(); ++k) {
    if (k > 0) out += '\n';
    for (const auto& row : data.tables[k]) {
      out += number_text(row[0]) + '\t' + number_text(row[1]) + '\t' + number_text(row[2]) + '\n';
    }
  }
  return out;
}

std::string columns_of(const voltage_rows& data) {
  std::string out = "# row\tU\n";
  for (std::size_t k = 0; k < data.voltages.size(); ++k) {
    out += std::to_string(k + 1) + '\t' + number_text(data.voltages[k]) + '\n';
  }
  return out;
}

std::string columns_of(const heat_rules& data) {
  std::string out = "# rule\theat\tintegral\n";
  for (const rule_heat& r : data.rules) {
    out += r.label + '\t' + number_text(r.heat) + '\t' + number_text(r.integral) + '\n';
  }
  return out;
}

std::string columns_of(const transient_study& data) {
  std::string out = "# step\tt\tI\tU\tI exact\tU exact\tstate\tarithmetic\n";
  for (std::size_t k = 0; k < data.rows.size(); ++k) {
    const study_row& r = data.rows[k];
    // One block per step and arithmetic.
    if (k > 0 && (data.rows[k - 1].step != r.step || data.rows[k - 1].ideal != r.ideal)) out += "\n\n";
    // Unstable rows stay here, marked by their state, though worst_errors skips them.
    out += number_text(r.step) + '\t' + number_text(r.t) + '\t' + number_text(r.i) + '\t' + number_text(r.u) + '\t' +
           number_text(r.i_exact) + '\t' + number_text(r.u_exact) + '\t' + (r.unstable ? "unstable" : "stable") +
           '\t' + (r.ideal ? "ideal" : "program") + '\n';
  }
  return out;
}

std::string columns_of(const heat_study& data) {
  std::string out = "# rule\tn\t|error|\tpasses\tfloor\tarithmetic\n";
  for (std::size_t k = 0; k < data.rows.size(); ++k) {
    const heat_study_row& r = data.rows[k];
    // One block per rule and arithmetic.
    if (k > 0 && (data.rows[k - 1].rule != r.rule || data.rows[k - 1].ideal != r.ideal)) out += "\n\n";
    // The picture's script compares columns 4 and 5 with these exact words.
    out += r.rule + '\t' + std::to_string(r.subintervals) + '\t' + number_text(std::fabs(r.error)) + '\t' +
           (r.full_passes ? "full" : "missed") + '\t' + (r.at_floor ? "floor" : "-") + '\t' +
           (r.ideal ? "ideal" : "program") + '\n';
  }
  return out;
}

}  // namespace

std::string as_columns(const report_data& data) {
  // Each alternative of report_data needs its own columns_of overload, or this does not compile.
  return std::visit([](const auto& kind) { return columns_of(kind); }, data);
}

// NaN compares false, so sides without rows never count, and an empty list gives false.
bool any_error_above_zero(const std::vector<step_errors>& errors) {
  return std::any_of(errors.begin(), errors.end(), [](const step_errors& e) {
    return e.i_before > 0 || e.i_after > 0 || e.u_before > 0 || e.u_after > 0;
  });
}

}  // namespace plot
