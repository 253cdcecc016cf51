// The first lines of the study tools' comma-separated values, which
// recout-plot reads back.
#pragma once

#include <array>
#include <string_view>

namespace study {

// heatquad-study --csv: one line per rule, count and arithmetic. passes is
// full, short or extra (empty where the rule was left out, fault where the
// arithmetic faulted); floor is yes where the error lies within the
// arithmetic's rounding; breakpoint is the breakpoint's place in its cell
// (0 on a node, 0.5 in the middle); arithmetic is program or ideal;
// program names the program whose calculation it is, with its built-in
// data or a problem file's.
inline constexpr std::string_view heat_csv_header =
    "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program";

// The five rules as the heat study's CSV and text name them.
inline constexpr std::array<const char*, 5> heat_rule_names{"left", "right", "central", "trapezoid", "simpson"};

// transient-study --csv: one line per printed row, step and arithmetic.
// state is stable or unstable; an unstable step ends with a line without a
// row number, at the time its state left the bound (i and u empty where
// the arithmetic faulted there). arithmetic is program or ideal; t1 is the
// time the source is switched off; program as above; h_limit is the rule's
// stability limit h* for the circuit as the program holds it, in seconds,
// the same on every line: above it the rule magnifies a mode at every step.
// i_bound and u_bound are the bounds of |I| (A) and |U| (V) beyond which
// the study called a step's state unstable in that line's arithmetic (the
// unstable factor times the exact response's peak over the interval), the
// same on every line of an arithmetic. recout-plot takes the columns by
// these names, and reads a CSV written before the last three were added.
inline constexpr std::string_view transient_csv_header =
    "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit,i_bound,u_bound";

}  // namespace study
