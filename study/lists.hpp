// The lists the study tools take: the counts of subintervals at which a heat
// program's rules are studied, and the steps at which a transient program
// runs. Each is bounded item by item and in all, so that any command ends
// within seconds.
#pragma once

#include <vector>

#include "command_line.hpp"
#include "heat_study.hpp"
#include "transient_study.hpp"

namespace study {

inline constexpr long long max_subintervals = 1'000'000;
// About 0.5 s a million subintervals here: the sum over the list keeps any
// command within a few seconds.
inline constexpr long long max_total_subintervals = 10'000'000;

inline constexpr long double max_passes = 10'000'000;
// About 0.3 to 0.5 s a million passes here: the sum over the list keeps any
// command within about ten seconds.
inline constexpr long double max_total_passes = 20'000'000;

// The counts of --subintervals, or the program's own count and four
// doublings of it. Throws refused for an item that is not a positive whole
// number, one above max_subintervals, a list above max_total_subintervals
// in all, and a count given twice.
std::vector<int> subinterval_counts(const command_line& line, const heatquad::study::program& p);

// The steps of --steps, or the program's step h and h/2 to h/16. Throws
// refused for an item that is not a positive number, a step longer than the
// program's interval or below the single-precision range, one that makes
// more than max_passes, a list above max_total_passes in all, and a step
// given twice.
std::vector<float> study_steps(const command_line& line, const transient::study::program& p);

}  // namespace study
