// transient-study: a transient program's rows against the exact response of
// the circuit, at the program's own step and others, on its built-in data or
// a problem file's, in the program's arithmetic or the rule's own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "csv.hpp"
#include "faults.hpp"
#include "lists.hpp"
#include "orders.hpp"
#include "program_report.hpp"
#include "support/streams.hpp"
#include "text.hpp"
#include "transient_study.hpp"

namespace {

using study::number;
using study::stored;
using namespace transient::study;

const char* arithmetic_name(arithmetic how) { return how == arithmetic::program ? "program" : "ideal"; }

// An absent value prints as a lone dash, whatever number is passed with it. A present one is
// narrowed to double for printing, so 0.00125 reads 1.250e-03.
std::string cell(long double value, bool present) {
  char text[32] = "-";
  if (present) std::snprintf(text, sizeof text, "%.3e", static_cast<double>(value));
  return text;
}

// A missing order leaves the column blank rather than dashed, which keeps "no order formed here"
// apart from the dash of "no rows on this side of t1".
std::string order_cell(const std::optional<long double>& o) { return o ? study::order_text(*o) : ""; }

// One arithmetic's runs of every step, with the exact response they are
// measured against.
struct study_of {
  arithmetic how;
  // One run per step, in the order of the step list: print_text pairs steps[k] with runs[k], so
  // neither may be sorted or filtered alone.
  std::vector<step_run> runs;
  state_bound bound;
};

int tables_of(const program& p) { return p.number == 2 ? 2 : 1; }

// Needs at least one study, since studies[0] is read for the heading and the bound. Two studies
// mean both arithmetics ran, which adds a column and a separate verdict for each.
void print_text(const program& p, const std::vector<float>& steps, const std::vector<study_of>& studies) {
  const bool both = studies.size() == 2;
  const char* in = both ? "in the program's arithmetic and in the rule's own"
                        : studies[0].how == arithmetic::program
                              ? "in the program's single-precision arithmetic"
                              : "in the rule's own arithmetic (the extended type throughout)";
  support::print_text(stdout, "%s: the %s rule against the exact response (source off at t1 = %s s), %s\n",
                      p.name.c_str(), p.rule, stored(p.d.t1.value()).c_str(), in);
  // The limits of |I| and |U| quoted here are the first study's, which is the program's arithmetic
  // when both ran. The CSV instead gives each arithmetic its own.
  support::print_text(
      stdout,
      "worst |error| of I and of U per table and step, before and after t1, each with its observed order, and "
      "an estimate of the floor of U's error;\n"
      "a step is unstable where its state leaves %s times the exact response's peak (|I| > %.4g A or |U| > %.4g V)"
      " or the arithmetic faults\n\n",
      study::number(study::unstable_factor).c_str(), static_cast<double>(studies[0].bound.i),
      static_cast<double>(studies[0].bound.u));
  support::print_text(stdout, "  %-14s %5s %s%5s  %-10s %5s  %-10s %5s  %-10s %5s  %-10s %5s  %-12s %-9s\n", "step",
                      "table", both ? "arith    " : "", "rows", "I before", "order", "I after", "order", "U before",
                      "order", "U after", "order", "U floor est.", "after t1");
  // Holds pointers into each study's runs, so the studies must not be changed or moved while the
  // table is printed.
  std::vector<std::vector<const step_run*>> ordered;
  for (const study_of& s : studies) ordered.push_back(ordered_runs(p, s.runs));
  for (int table = 1; table <= tables_of(p); ++table) {
    // Started afresh for each table, so no order is ever formed between a step of the first table
    // and one of the second. An empty entry means no earlier step yet, and previous_step is read
    // only once the entry is filled.
    std::vector<std::optional<worst>> previous(studies.size());
    std::vector<float> previous_step(studies.size(), 0);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      // The arithmetics are the inner loop, so with two of them the lines for one step stand next
      // to each other, while each keeps its own previous step.
      for (std::size_t a = 0; a < studies.size(); ++a) {
        const step_run& run = studies[a].runs[k];
        // Compares addresses, not step values: a run counts only if it is the very element that
        // ordered_runs picked.
        const bool forms_orders = std::find(ordered[a].begin(), ordered[a].end(), &run) != ordered[a].end();
        // Padded to the nine characters of the "arith" heading, so the columns after it stay
        // aligned.
        const char* arith = both ? (run.how == arithmetic::program ? "program  " : "ideal    ") : "";
        // An unstable step gets one line in place of its errors and leaves the previous step as it
        // was. With steps A, B, C and B unstable, C's order is taken against A, if both form
        // orders.
        if (run.unstable) {
          std::string where = "the state left the bound";
          if (run.faulted) {
            where = std::string("the arithmetic faulted (") + study::fault_name(run.fault) + ")";
          }
          support::print_text(stdout, "  %-14.8g %5d %s%5s  unstable: %s at t = %.4g s\n",
                              static_cast<double>(run.step), table, arith, "-", where.c_str(),
                              static_cast<double>(run.left_at));
          continue;
        }
        const worst w = worst_of(p, run, table);
        const auto rows = std::count_if(run.rows.begin(), run.rows.end(), [&](const row& r) { return r.table == table; });
        std::optional<long double> oi_b, oi_a, ou_b, ou_a;
        if (previous[a] && forms_orders) {
          const worst& before = *previous[a];
          oi_b = observed_order(before.i_before, w.i_before, previous_step[a], run.step);
          oi_a = observed_order(before.i_after, w.i_after, previous_step[a], run.step);
          ou_b = observed_order(before.u_before, w.u_before, previous_step[a], run.step);
          ou_a = observed_order(before.u_after, w.u_after, previous_step[a], run.step);
        }
        char floor[48];
        std::snprintf(floor, sizeof floor, "%-12s %-9s", cell(w.u_before_floor, w.any_before).c_str(),
                      cell(w.u_after_floor, w.any_after).c_str());
        support::print_text(stdout, "  %-14.8g %5d %s%5ld  %-10s %5s  %-10s %5s  %-10s %5s  %-10s %5s  %s\n",
                            static_cast<double>(run.step), table, arith, static_cast<long>(rows),
                            cell(w.i_before, w.any_before).c_str(), order_cell(oi_b).c_str(),
                            cell(w.i_after, w.any_after).c_str(), order_cell(oi_a).c_str(),
                            cell(w.u_before, w.any_before).c_str(), order_cell(ou_b).c_str(),
                            cell(w.u_after, w.any_after).c_str(), order_cell(ou_a).c_str(), floor);
        // A stable step outside the ordered runs still has its errors shown, but it must not
        // become the base of the next step's order.
        if (!forms_orders) continue;
        previous[a] = w;
        previous_step[a] = run.step;
      }
    }
  }
  for (const study_of& s : studies) {
    support::print_text(stdout, "\n");
    if (both) {
      support::print_text(
          stdout, "%s\n",
          s.how == arithmetic::program ? "In the program's arithmetic:" : "In the rule's own arithmetic:");
    }
    for (const std::string& line : verdict_lines(p, s.runs)) support::print_text(stdout, "%s\n", line.c_str());
  }
}

// Serves both standard output and the file, so the two carry the same lines for the same studies.
void print_csv(std::FILE* out, const program& p, const std::vector<study_of>& studies) {
  support::print_text(out, "%s\n", study::transient_csv_header.data());
  // The limit of the circuit as the program holds it, on every line.
  const std::string limit = number(stability_limit(p.stability, matrix_of(p, arithmetic::program)));
  for (const study_of& s : studies) {
    // The bounds of |I| and |U| that this arithmetic's steps were judged by.
    const std::string bound = number(s.bound.i) + "," + number(s.bound.u);
    for (const step_run& run : s.runs) {
      const std::string step = number(run.step);
      const std::string t1 = number(p.d.t1);
      const char* state = run.unstable ? "unstable" : "stable";
      // An unstable run's rows are written too, marked as such, so a reader of the file has to
      // filter on the state column.
      for (const row& r : run.rows) {
        support::print_text(out, "%s,%d,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", step.c_str(), r.table, r.index,
                            number(r.time).c_str(), number(r.i).c_str(), number(r.u).c_str(), number(r.i_exact).c_str(),
                            number(r.u_exact).c_str(), state, arithmetic_name(s.how), t1.c_str(), p.name.c_str(),
                            limit.c_str(), bound.c_str());
      }
      if (!run.unstable) continue;
      // Where the state left the bound: no row of the program's.
      const exact_response::value& v = run.left_exact;
      // For the second program a departure later than t1 belongs to table 2; one exactly at t1
      // still counts as table 1.
      const int table = p.number == 2 && run.left_at > p.d.t1 ? 2 : 1;
      const bool finite = !run.faulted && std::isfinite(run.left_i) && std::isfinite(run.left_u);
      // The index stays empty between two commas, so the line has as many columns as an ordinary
      // row. The temporary strings behind c_str() live until the whole call ends, so the pointers
      // hold.
      support::print_text(out, "%s,%d,,%s,%s,%s,%s,%s,unstable,%s,%s,%s,%s,%s\n", step.c_str(), table,
                          number(run.left_at).c_str(), finite ? number(run.left_i).c_str() : "",
                          finite ? number(run.left_u).c_str() : "", number(v.i).c_str(), number(v.u).c_str(),
                          arithmetic_name(s.how), t1.c_str(), p.name.c_str(), limit.c_str(), bound.c_str());
    }
  }
}

// A named problem file takes precedence: the program chosen on the command line is consulted only
// when there is none.
program program_of(const study::command_line& line) {
  if (line.problem_file.empty()) return transient_program(line.program);
  return transient_program_of(study::read_problem(line.problem_file, transient_quantities()));
}

}  // namespace

int main(int argc, char** argv) {
  return study::run_tool(argc, argv, study::transient_tool(), [](const study::command_line& line) {
    const program p = program_of(line);
    // Printing the data and writing the report each return early, before any step of the study is
    // run.
    if (line.print_data) {
      support::put_text(stdout, study::problem_text(*p.quantities, p.values));
      return;
    }
    if (line.report) {
      const float step = study::report_step(line, p);
      study::write_program_report(line, [&] { write_report(p, step); });
      return;
    }
    const std::vector<float> steps = study::study_steps(line, p);
    // Comes before the runs, while the file itself is opened only after them.
    study::csv_output::check(line);
    std::vector<arithmetic> arithmetics;
    // The choice cannot be both ideal and program, so at least one arithmetic is always pushed.
    // With both, the program's comes first, and print_text takes its quoted bound from that one.
    if (line.arithmetic != study::arithmetic_choice::ideal) arithmetics.push_back(arithmetic::program);
    if (line.arithmetic != study::arithmetic_choice::program) arithmetics.push_back(arithmetic::ideal);
    std::int64_t work = 0;
    // Summed over every arithmetic before the meter is made, because a single meter is shared by
    // all the runs.
    for (const arithmetic how : arithmetics) work += work_of(p, steps, how);
    study::progress meter = line.progress ? study::progress(work, stderr) : study::progress();
    std::vector<study_of> studies;
    for (const arithmetic how : arithmetics) {
      state_bound bound{};
      // Fills bound as well as returning the runs, so it has to finish before the study is put
      // together on the next line.
      std::vector<step_run> runs = run_steps(p, steps, how, &meter, &bound);
      studies.push_back({how, std::move(runs), bound});
    }
    // No value that is not a finite number passes as a result.
    for (const study_of& s : studies) {
      // Every study is checked before anything is printed, so one bad value in the second
      // arithmetic also withholds the results of the first.
      if (const std::optional<std::string> why = not_finite(p, s.runs, s.bound)) {
        throw study::no_result(study::problem_name(line, p.name) + ": " + *why +
                               (studies.size() == 2 ? (s.how == arithmetic::program ? " (in the program's arithmetic)"
                                                                                     : " (in the rule's own arithmetic)")
                                                    : "") +
                               ": the study stops without a result");
      }
    }
    meter.finish();
    // Opened once there is a result: a study without one leaves a file of
    // that name as it was.
    study::csv_output csv_file(line);
    if (line.csv) {
      print_csv(stdout, p, studies);
    } else {
      print_text(p, steps, studies);
    }
    // Independent of the choice above: the file can be written alongside either the text or the
    // CSV on standard output.
    if (csv_file.get() != nullptr) print_csv(csv_file.get(), p, studies);
    csv_file.finish();
  });
}
