// The order each rule reaches on a smooth problem, which the studies'
// pictures draw reference slopes of: the rectangles at the ends of a cell
// first, the central rectangles and the trapezoids second, Simpson's rule
// fourth; the transient programs' two-stage rules (transient1 and 2,
// R(z) = 1 + z + z^2/2) second and the re-slope rule (transient3 and 4,
// R(z) = 1 + z + z^2) first.
#pragma once

#include <string_view>

namespace plot {

// The order of a heat study's rule by its name in the CSV, or 0.
inline int heat_rule_order(std::string_view rule) {
  if (rule == "left" || rule == "right") return 1;
  if (rule == "central" || rule == "trapezoid") return 2;
  if (rule == "simpson") return 4;
  return 0;
}

// The order of a transient program's rule, or 0 for a name of no program.
inline int transient_rule_order(std::string_view program) {
  if (program == "transient1" || program == "transient2") return 2;
  if (program == "transient3" || program == "transient4") return 1;
  return 0;
}

}  // namespace plot
