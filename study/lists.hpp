// The lists the study tools take: the counts of subintervals at which a heat
// program's rules are studied, and the steps at which a transient program
// runs, each bounded item by item and in all (bounds.hpp); the count or
// step of --report; and the two tools' options.
#pragma once

#include <vector>

#include "bounds.hpp"
#include "command_line.hpp"
#include "heat_study.hpp"
#include "transient_study.hpp"

namespace study {

// The options of heatquad-study and of transient-study, with the bounds in
// their usage.
const tool_options& heat_tool();
const tool_options& transient_tool();

// The counts of --subintervals, or the program's own count and four
// doublings of it. Throws refused for an item that is not a positive whole
// number, one above max_subintervals, a list above max_total_subintervals
// in all, and a count given twice.
std::vector<int> subinterval_counts(const command_line& line, const heatquad::study::program& p);

// The steps of --steps, or the program's step h and h/2 to h/16. Throws
// refused for an item that is not a positive number, a step longer than the
// program's interval or below the single-precision range, one that makes
// more than max_passes, a list above max_total_passes in all, and a step
// given twice (or two that are one stored value).
std::vector<float> study_steps(const command_line& line, const transient::study::program& p);

// The count or the step of --report, under the same bounds as one item of
// the lists.
int report_count(const command_line& line);
float report_step(const command_line& line, const transient::study::program& p);

}  // namespace study
