// The study of a transient program's error: its rows against the exact
// response of the circuit, at the program's own step and others, in the
// program's arithmetic or in the rule's own; the steps that go unstable;
// the floor that the arithmetic sets; and what the observed orders say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <recout/arithmetic.hpp>

#include "progress.hpp"
#include "transient_exact.hpp"
#include "transient_programs.hpp"

namespace transient::study {

// One printed row: the program's values and the time its state belongs to.
struct row {
  int table = 1;          // 2 for transient2's second table
  int index = 0;          // the row's number within its table, from 1
  long double time = 0;   // steps taken times the step
  long double printed_t = 0;  // the time the program prints
  long double i = 0;
  long double u = 0;
  long double i_exact = 0;
  long double u_exact = 0;
  // An estimate of the floor of the row's errors, not a bound: what the
  // arithmetic's rounding alone would make of them. In single precision the time accumulated step by
  // step lags the time of its pass; the source is then taken that much
  // late, and the response it forces moves by its slope times the lag,
  // |x_p'| lag, which decays after t1 as the slowest mode does. Each stored
  // state adds a rounding, which over the k passes to the row grows as a
  // random walk: u sqrt(k) |x|, at the largest |x| of the rows so far, with
  // the unit roundoff u (2^-24 in single precision). The rule's own
  // arithmetic has no lag, and the extended type's unit roundoff.
  long double i_floor = 0;
  long double u_floor = 0;
};

// The worst |error| of one table of a step, before and after t1, with the
// floor's estimate at the row where it lies.
struct worst {
  long double i_before = 0;
  long double i_after = 0;
  long double u_before = 0;
  long double u_after = 0;
  long double i_before_floor = 0;
  long double i_after_floor = 0;
  long double u_before_floor = 0;
  long double u_after_floor = 0;
  bool any_before = false;
  bool any_after = false;
};
// One step's run: its rows, and where it left the bound if it did.
struct step_run {
  float step = 0;
  arithmetic how = arithmetic::program;
  std::vector<row> rows;  // the rows made before it left the bound
  bool unstable = false;
  long double left_at = 0;       // the time of the state that left the bound
  bool faulted = false;          // the arithmetic faulted there, as the program would
  recout::fault fault = recout::fault::overflow;
  long double left_i = 0;        // the state that left, where it is finite
  long double left_u = 0;
  exact_response::value left_exact{0, 0};  // the exact response at left_at
  // How long after t1 the source goes off (source_overrun), in this run's
  // arithmetic.
  long double overrun = 0;
  // In the program's arithmetic: the worst errors of the same rule in the
  // rule's own arithmetic at this step, with the source switched off at the
  // program's own pass, table by table (none where that run went unstable).
  // Where the program's worst error of U departs from it by more than
  // floor_departure of it, the arithmetic, not the rule, sets the error
  // there: the step lies at the floor. rule_own_alike is false where no
  // single-precision t1 lets the rule's own loop switch at that pass (it
  // switched at its own there).
  std::optional<std::array<worst, 2>> rule_own;
  bool rule_own_alike = true;
};

// How far the program's worst error may depart from the rule's own before
// the arithmetic, not the rule, is said to set it: a quarter, which moves an
// observed order by about the tolerance of the verdicts.
inline constexpr long double floor_departure = 0.25L;

// Whether U's worst error of a side of t1 lies at the floor: in the
// program's arithmetic, where it departs from the rule's own (switched off
// at the same pass) by more than floor_departure; in the rule's own, or
// after t1 where the rule's own run could not switch at the program's pass,
// where it lies within the floor's estimate at its row.
bool at_floor(const step_run& run, int table, bool after_t1, const worst& program_worst);

// The bound beyond which a step's state is unstable: unstable_factor times
// the exact response's peak of |I| and of |U| over the interval.
struct state_bound {
  long double i;
  long double u;
};
state_bound bound_of(const program& p, const exact_response& exact);

// The rows at `step`, with the exact response beside them, stopped where
// the state leaves `bound` or the arithmetic faults. The rows fall every
// rows_every * h / step passes, at the program's times for the steps
// h / 2^k.
// `meter`, if any, counts its passes.
step_run run_step(const program& p, float step, arithmetic how, const exact_response& exact,
                  const state_bound& bound, ::study::progress* meter = nullptr);

// Every step of a list in one arithmetic, each with the exact response and
// the bound of the circuit as that arithmetic holds it (kept in
// `bound_out`, if any, since it takes thousands of the exact response's
// values); in the program's, each with the rule's own worst errors beside
// it, from a run in the extended type that switches the source off at the
// program's pass (step_run::rule_own).
std::vector<step_run> run_steps(const program& p, const std::vector<float>& steps, arithmetic how,
                                ::study::progress* meter = nullptr, state_bound* bound_out = nullptr);

// The passes run_steps makes, as planned: in the program's arithmetic each
// step runs twice.
std::int64_t work_of(const program& p, const std::vector<float>& steps, arithmetic how);

// The same for one step.
step_run run_step(const program& p, float step, arithmetic how = arithmetic::program);

// How long after t1 the program's source goes off at `step`: the passes made
// with the source on times the step, less t1. About one step where the last
// of them starts just before t1; near zero where a pass starts at t1.
// In the rule's own arithmetic the passes start at start + k step.
long double source_overrun(const program& p, float step, arithmetic how = arithmetic::program);

// The passes made with the source on at `step`, in the arithmetic `how`.
std::int64_t passes_on(const program& p, float step, arithmetic how);

worst worst_of(const program& p, const step_run& run, int table);

// The observed order of an error between two steps, the coarse one first:
// log(coarse / fine) / log(coarse_step / fine_step); nothing where either
// error is zero.
std::optional<long double> observed_order(long double coarse, long double fine, float coarse_step, float fine_step);

// The runs between which orders are taken, in the order of the list: the
// stable ones at or below the rule's stability limit for the circuit as
// their arithmetic holds it. Above the limit the rule magnifies a mode at
// every step, and a step whose state stays within the bound still has an
// error that follows no power of the step.
std::vector<const step_run*> ordered_runs(const program& p, const std::vector<step_run>& runs);

// What in one arithmetic's study is not a finite number, if anything is: the
// circuit's matrix (a coefficient beyond single precision), an eigenvalue
// or the stability limit, the bound, an exact value, an error or
// a floor of a row, or an order between two steps. "the exact response at
// t = 1.72 s is not a finite number": no such value may pass as a result,
// and the study ends without one.
std::optional<std::string> not_finite(const program& p, const std::vector<step_run>& runs, const state_bound& bound);

// The sentences under the table: the stability limit and the unstable
// steps, the order U's error shows before and after t1 between stable steps
// above the floor, where the source goes off, and the floor.
std::vector<std::string> verdict_lines(const program& p, const std::vector<step_run>& runs);

}  // namespace transient::study
