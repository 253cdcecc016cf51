// The first lines of the study tools' comma-separated values, which
// recout-plot reads back.
#pragma once

#include <array>
#include <string_view>

namespace study {

// heatquad-study --csv: one line per rule and count. passes is full, short
// or extra (empty where the rule was left out); floor is yes where the
// error lies within single-precision rounding.
inline constexpr std::string_view heat_csv_header =
    "rule,subintervals,integral,heat,error,relative_error,order,passes,floor";

// The five rules as the heat study's CSV and text name them.
inline constexpr std::array<const char*, 5> heat_rule_names{"left", "right", "central", "trapezoid", "simpson"};

// transient-study --csv: one line per printed row and step.
inline constexpr std::string_view transient_csv_header = "step,table,row,t,i,u,i_exact,u_exact";

}  // namespace study
