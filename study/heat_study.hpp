// The study of a heat program's error: the exact integral of its pulse's
// square, the jump of the square at the breakpoint, and each of the five
// rules, computed by the program's own skeleton, at several numbers of
// subintervals, in the program's arithmetic or in the rule's own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <recout/arithmetic.hpp>

#include "arithmetic.hpp"
#include "csv.hpp"
#include "exact.hpp"
#include "problem_file.hpp"
#include "progress.hpp"
#include "quadrature.hpp"

namespace heatquad::study {

inline constexpr int rule_count = 5;
inline constexpr auto rule_names = ::study::heat_rule_names;

// What the study needs of a program: its data, its own integrals on any
// grid in either arithmetic, its report, and its pieces in exact arithmetic.
struct program {
  std::string name;  // heatquad1 to heatquad4
  float resistance;
  float t_start;
  float t_end;
  float t_break;
  float subintervals;  // the report's grid
  // The program's own integrals on any grid, in either arithmetic, each
  // sample taken advancing `meter`.
  std::function<integrals(const grid& g, ::study::progress& meter)> integrate;
  std::function<basic_integrals<extended>(const basic_grid<extended>& g, ::study::progress& meter)> integrate_ideal;
  std::function<exact(const exact& t)> current_early;
  std::function<exact(const exact& t)> current_late;
  // The program's report on a grid of n subintervals, through recout.
  std::function<void(real n)> write_report;
  // The data, as a problem file lists them.
  const ::study::program_quantities* quantities;
  std::vector<float> values;
};

// heatquad1 to heatquad4 with their built-in data, for n = 1 to 4.
const program& heat_program(int n);

// The programs' quantities, as a problem file names them.
std::span<const ::study::program_quantities> heat_quantities();

// A program with a problem file's data, as read_problem took them: it has
// judged their relations already (an empty interval, a breakpoint outside
// it).
program heat_program_of(const ::study::problem& file);

struct exact_answer {
  rational integral;  // of i(t)^2 over the interval, split at the breakpoint
  rational heat;      // the stored resistance times the integral
  rational early_at_break;  // the two pieces' currents at the breakpoint
  rational late_at_break;
  rational jump;  // late^2 - early^2 there
};

exact_answer exact_answer_of(const program& p);

// Which arithmetic a result comes from.
using ::study::arithmetic;

// Whether a rule's value at a count shows the rule's error.
enum class standing {
  computed,      // every loop the rule takes made the passes it needs
  odd_count,     // Simpson's rule on an odd count: the program's sums would skip a point
  wrong_passes,  // the rounded step made a loop one pass short or one too many
  fault          // the arithmetic faulted: the program stops with a run-time error there
};

struct rule_result {
  int subintervals = 0;
  arithmetic how_computed = arithmetic::program;
  standing how = standing::computed;
  recout::fault fault = recout::fault::overflow;  // with standing::fault
  // The first of the rule's loops whose passes differ from what it needs.
  const char* loop = nullptr;
  std::int32_t passes = 0;
  std::int32_t passes_needed = 0;
  // As computed (the program's single-precision values widened, also with
  // wrong passes).
  long double integral = 0;
  long double heat = 0;
  long double error = 0;  // integral - exact, formed exactly and then rounded
  long double relative_error = 0;
  // Below the arithmetic's floor: |relative error| under floor_of(n), so the
  // rounding of the sums, not the rule, may set the error.
  bool at_floor = false;
  // Against the previous count of the list whose value was computed.
  std::optional<long double> order;
  int order_against = 0;  // that count
};

using study_row = std::array<rule_result, rule_count>;

// The rounding of a sum of n terms, relative to the sum: 2^-24 sqrt(n) in
// single precision, the extended type's unit roundoff times sqrt(n) in the
// rule's own arithmetic. Errors below it say nothing about the rule.
long double floor_of(int subintervals, arithmetic how = arithmetic::program);

// The work of a study of `counts` in one arithmetic, as `meter` counts it:
// the samples its six loops take on each grid.
std::int64_t work_of(const program& p, const std::vector<int>& counts, arithmetic how);

// One row of five results per count, in the order given; `meter`, if any,
// advances with each sample taken.
std::vector<study_row> study_rules(const program& p, const std::vector<int>& counts, const exact_answer& exact,
                                   arithmetic how = arithmetic::program, ::study::progress* meter = nullptr);

// What the orders say of one rule: the order that its last three pairs of
// counts (those with neither end at the floor) agree on within 0.25, if any.
struct rule_verdict {
  int computed = 0;                // counts whose value was computed
  int pairs = 0;                   // pairs taken (at most three)
  std::optional<int> order;        // the order they agree on
  std::vector<int> floor_counts;   // counts at the floor
  std::vector<int> wrong_counts;   // counts whose loops made the wrong passes
  std::vector<int> fault_counts;   // counts where the arithmetic faulted

  // Every count computed lies at the floor: no order can be told.
  bool all_at_floor() const { return computed > 0 && static_cast<int>(floor_counts.size()) == computed; }
};

rule_verdict verdict_of(const std::vector<study_row>& rows, std::size_t rule);

// Where the breakpoint lies in its cell of the program's grid of n
// subintervals, as a fraction of the cell from its left node: 0 on a node
// (within a ten-thousandth of a cell, where the rounded grid time decides
// which piece the node takes), 0.5 at its middle.
long double breakpoint_fraction(const program& p, int subintervals);

// "node", "mid-cell" or the fraction, "0.37".
std::string breakpoint_place(const program& p, int subintervals);

// For each of `rules`, the largest of `smallest` / 2, / 4, ... down to 1
// at which its error lies above the arithmetic's floor, its loops making
// their passes: where every count of a study is at the floor, the counts
// that would show the rule's own error. Nothing for a rule where none does.
std::array<std::optional<int>, rule_count> counts_above_floor(const program& p, const std::vector<std::size_t>& rules,
                                                              int smallest, const exact_answer& exact, arithmetic how);

// The sentences under the table: the orders each rule shows and why they
// fall, the counts at the floor (and, where every count is, fewer that show
// the rule's error), with lost passes or with faults.
std::vector<std::string> verdict_lines(const program& p, const std::vector<study_row>& rows,
                                       const std::vector<int>& counts, const exact_answer& exact);

}  // namespace heatquad::study
