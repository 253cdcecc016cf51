// The numbers of a report or a study as the tab-separated columns that
// recout-plot --data prints and gnuplot reads, and the worst errors of a
// transient study's steps.
#pragma once

#include <string>
#include <vector>

#include "report_data.hpp"

namespace plot {

// The worst |error| of I and of U at each stable step of a transient study,
// before and after the switch-off time t1 (the rows' t against t1), steps
// in the order given, for each arithmetic in turn; NaN where no row of the
// step falls on that side.
struct step_errors {
  double step;
  double i_before;
  double i_after;
  double u_before;
  double u_after;
  bool ideal;
};

std::vector<step_errors> worst_errors(const std::vector<study_row>& rows);

// Whether any worst error lies above zero: what the error panels of a
// transient study's picture need (logarithmic axes have no zero).
bool any_error_above_zero(const std::vector<step_errors>& errors);

// The worst errors as "step i_before i_after u_before u_after" columns
// under a "#" line naming them, with two blank lines between arithmetics.
std::string as_columns(const std::vector<step_errors>& errors);

// The numbers as tab-separated columns: "t i u" rows with a blank line
// between tables, "row u" rows, "rule heat integral" rows, for a transient
// study "step t i u i_exact u_exact state arithmetic" rows and for a heat
// study "rule n |error| passes floor arithmetic" rows, with two blank lines
// between steps or rules, each under a "#" line naming the columns.
std::string as_columns(const report_data& data);

}  // namespace plot
