// The study of a heat program's error: the exact integral of its pulse's
// square, the jump of the square at the breakpoint, and each of the five
// rules, computed by the program's own skeleton, at several numbers of
// subintervals.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "csv.hpp"
#include "exact.hpp"
#include "quadrature.hpp"

namespace heatquad::study {

inline constexpr int rule_count = 5;
inline constexpr auto rule_names = ::study::heat_rule_names;

// What the study needs of a program: its data, its own integrals on any
// grid, and its pieces in exact arithmetic.
struct program {
  const char* name;
  float resistance;
  float t_start;
  float t_end;
  float t_break;
  float subintervals;  // the report's grid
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

// Whether a rule's value at a count shows the rule's error.
enum class standing {
  computed,     // every loop the rule takes made the passes it needs
  odd_count,    // Simpson's rule on an odd count: the program's sums would skip a point
  wrong_passes  // the rounded step made a loop one pass short or one too many
};

struct rule_result {
  int subintervals = 0;
  standing how = standing::computed;
  // The first of the rule's loops whose passes differ from what it needs.
  const char* loop = nullptr;
  std::int32_t passes = 0;
  std::int32_t passes_needed = 0;
  float integral = 0;     // as the program computes it (also with wrong passes)
  float heat = 0;
  long double error = 0;  // integral - exact
  long double relative_error = 0;
  // Below the single-precision floor: |relative error| under floor_of(n), so
  // the rounding of the sums, not the rule, may set the error.
  bool at_floor = false;
  // Against the previous count of the list whose value was computed.
  std::optional<long double> order;
  int order_against = 0;  // that count
};

// The rounding of a single-precision sum of n terms, relative to the sum:
// 2^-24 sqrt(n). Errors below it say nothing about the rule.
long double floor_of(int subintervals);

// One row of five results per count, in the order given.
std::vector<std::array<rule_result, rule_count>> study_rules(const program& p, const std::vector<int>& counts,
                                                              const exact_answer& exact);

// What the orders say of one rule: the order that its last three pairs of
// counts (those with neither end at the floor) agree on within 0.25, if any.
struct rule_verdict {
  int pairs = 0;                   // pairs taken (at most three)
  std::optional<int> order;        // the order they agree on
  std::vector<int> floor_counts;   // counts at the single-precision floor
  std::vector<int> wrong_counts;   // counts whose loops made the wrong passes
};

rule_verdict verdict_of(const std::vector<std::array<rule_result, rule_count>>& rows, std::size_t rule);

// Where the breakpoint lies on the grid of n subintervals: "on a grid
// point", "halfway between grid points" or "between grid points".
std::string breakpoint_place(const program& p, int subintervals);

}  // namespace heatquad::study
