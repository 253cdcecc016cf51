// The study of a heat program's error: the exact integral of its pulse's
// square, the jump of the square at the breakpoint, and each of the five
// rules, computed by the program's own skeleton, at several numbers of
// subintervals.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "exact.hpp"
#include "quadrature.hpp"

namespace heatquad::study {

inline constexpr int rule_count = 5;
inline constexpr std::array<const char*, rule_count> rule_names{"left", "right", "central", "trapezoid", "simpson"};

// What the study needs of a program: its data, its own integrals on any
// grid, and its pieces in exact arithmetic.
struct program {
  const char* name;
  float resistance;
  float t_start;
  float t_end;
  float t_break;
  integrals (*integrate)(const grid& g);
  exact (*current_early)(exact t);
  exact (*current_late)(exact t);
};

// heatquad1 to heatquad4, for n = 1 to 4.
const program& heat_program(int n);

struct exact_answer {
  rational integral;  // of i(t)^2 over the interval, split at the breakpoint
  rational heat;      // the stored resistance times the integral
  rational early_at_break;  // the two pieces' currents at the breakpoint
  rational late_at_break;
  rational jump;  // late^2 - early^2 there
};

exact_answer exact_answer_of(const program& p);

struct rule_result {
  int subintervals = 0;
  bool computed = false;  // Simpson's rule needs an even count
  float integral = 0;     // as the program computes it
  float heat = 0;
  long double error = 0;  // integral - exact
  long double relative_error = 0;
  std::optional<long double> order;  // against the previous count
};

// One row of five results per count, in the order given.
std::vector<std::array<rule_result, rule_count>> study_rules(const program& p, const std::vector<int>& counts,
                                                              const exact_answer& exact);

}  // namespace heatquad::study
