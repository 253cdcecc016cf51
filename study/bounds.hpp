// The bounds of the study tools, item by item and in all, so that any
// command ends within seconds and in memory in proportion to what it asks.
#pragma once

#include <cstddef>

namespace study {

inline constexpr long long max_subintervals = 1000000;
// About 0.03 s a million subintervals here, 0.12 s for heatquad1 (its
// power function), in each arithmetic: the sum over the list keeps any
// command within a few seconds.
inline constexpr long long max_total_subintervals = 10000000;

inline constexpr long double max_passes = 10000000;
// About 0.3 to 0.5 s a million passes here, most of it the source's sine in
// the extended type, and every step runs twice (in the program's arithmetic
// and in the rule's own, for the floor): the sum over the list keeps any
// command within about twenty seconds.
inline constexpr long double max_total_passes = 20000000;

// The largest problem file read.
inline constexpr std::size_t max_problem_bytes = 65536;

// A step whose state leaves this many times the exact response's peak is
// unstable: the study stops it there.
inline constexpr long double unstable_factor = 1000;

}  // namespace study
