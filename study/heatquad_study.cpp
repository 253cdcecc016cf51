// heatquad-study: a heat program's five rules against the exact integral of
// its pulse's square, at several numbers of subintervals, on its built-in
// data or a problem file's, in the program's arithmetic or the rule's own.
#include <recout/recout.hpp>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "csv.hpp"
#include "heat_study.hpp"
#include "lists.hpp"
#include "faults.hpp"
#include "program_report.hpp"
#include "support/streams.hpp"
#include "text.hpp"

namespace {

using study::number;
using study::stored;
using namespace heatquad::study;

// The CSV's arithmetic column; print_csv writes the same word on rows with and without values, so
// a file holding both studies can be split on it.
const char* arithmetic_name(arithmetic how) { return how == arithmetic::program ? "program" : "ideal"; }

// The CSV's passes column: full, short or extra; empty where the rule was
// left out, fault where the arithmetic faulted.
const char* passes_word(const rule_result& x) {
  // The switch has no default: wrong_passes alone breaks out to the comparison below, and the
  // other standings return at once.
  switch (x.how) {
    case standing::odd_count: return "";
    case standing::computed: return "full";
    case standing::fault: return "fault";
    case standing::wrong_passes: break;
  }
  // Reached with passes differing from passes_needed, so not fewer means more: 99 of 100 gives
  // short, 101 of 100 gives extra.
  return x.passes < x.passes_needed ? "short" : "extra";
}

// Writes one study after the other and, within a study, groups the rows by rule, so a rule's
// counts stand together in the order given. The text table nests differently: there the two
// arithmetics of one count are neighbours. It is used for standard output and for the CSV file
// alike.
void print_csv(std::FILE* out, const program& p, const std::vector<std::vector<study_row>>& studies) {
  support::print_text(out, "%s\n", study::heat_csv_header.data());
  for (const auto& rows : studies) {
    for (std::size_t r = 0; r < rule_count; ++r) {
      for (const auto& row : rows) {
        const rule_result& x = row[r];
        // The place depends on the program's data and the count alone, so both arithmetics show
        // the same fraction for a count, and rows without a value have one too.
        const std::string place = number(breakpoint_fraction(p, x.subintervals));
        const char* how = arithmetic_name(x.how_computed);
        if (x.how == standing::odd_count || x.how == standing::fault) {
          // Keeps the twelve columns of a full row: the six commas after the count leave integral,
          // heat, error, relative error and order empty, and the pair after the passes word leaves
          // the floor column empty.
          support::print_text(out, "%s,%d,,,,,,%s,,%s,%s,%s\n", rule_names[r], x.subintervals, passes_word(x),
                              place.c_str(), how, p.name.c_str());
          continue;
        }
        // Rows with wrong passes come here too and keep their numbers; only the passes column sets
        // them apart. The temporary strings last until the call ends, so their c_str() pointers
        // hold while it prints.
        support::print_text(out, "%s,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", rule_names[r], x.subintervals,
                            number(x.integral).c_str(), number(x.heat).c_str(), number(x.error).c_str(),
                            number(x.relative_error).c_str(), x.order ? number(*x.order).c_str() : "", passes_word(x),
                            x.at_floor ? "yes" : "no", place.c_str(), how, p.name.c_str());
      }
    }
  }
}

// A value as its arithmetic holds it: the program's single-precision value
// as the report prints it, the rule's own with more digits.
std::string shown(const rule_result& x, long double value) {
  // The value was widened from single precision, so narrowing it back to float loses nothing and
  // gives the digits the report would print.
  if (x.how_computed == arithmetic::program) return recout::render_free_form(static_cast<float>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
  return text;
}

void print_text(const program& p, const std::vector<std::vector<study_row>>& studies, const std::vector<int>& counts,
                const exact_answer& exact, const std::vector<std::vector<std::string>>& verdicts) {
  // Two studies mean both arithmetics were asked for. The title then names both, and the table
  // gains an arithmetic column, 12 characters wide in the heading and in each row.
  const bool both = studies.size() == 2;
  // The arithmetic is read from the first result, as the studies carry no label of their own; the
  // test for empty guards that indexing.
  const arithmetic first = studies[0].empty() ? arithmetic::program : studies[0][0][0].how_computed;
  const char* in = both ? "in the program's arithmetic and in the rule's own"
                        : first == arithmetic::program ? "in the program's single-precision arithmetic"
                                                       : "in the rule's own arithmetic (the extended type throughout)";
  support::print_text(stdout, "%s: the integral of i(t)\u00b2 from %s to %s s, split at %s s, %s\n", p.name.c_str(),
                      stored(p.t_start).c_str(), stored(p.t_end).c_str(), stored(p.t_break).c_str(), in);
  support::print_text(stdout, "  exact integral  %s\n", scientific(exact.integral, 16).c_str());
  support::print_text(stdout, "  exact heat      %s  (resistance %s ohm)\n", scientific(exact.heat, 16).c_str(),
                      stored(p.resistance).c_str());
  support::print_text(stdout, "  at the breakpoint: early piece i = %s, late piece i = %s\n",
                      scientific(exact.early_at_break, 7).c_str(), scientific(exact.late_at_break, 7).c_str());
  support::print_text(stdout, "\n  %-10s %8s  %-11s %s%-14s %-14s %-14s %-14s %s\n", "rule", "n", "breakpoint",
                      both ? "arithmetic  " : "", "integral", "heat", "error", "relative", "order");
  for (std::size_t r = 0; r < rule_count; ++r) {
    for (std::size_t k = 0; k < counts.size(); ++k) {
      // Each study holds one row per count in the order of counts, so the same k picks the same
      // count in both, and the two arithmetics print on adjacent lines.
      for (const auto& rows : studies) {
        const rule_result& x = rows[k][r];
        const std::string lead = [&] {
          char text[96];
          std::snprintf(text, sizeof text, "  %-10s %8d  %-11s %s", rule_names[r], x.subintervals,
                        breakpoint_place(p, x.subintervals).c_str(),
                        both ? (x.how_computed == arithmetic::program ? "program     " : "ideal       ") : "");
          return std::string(text);
        }();
        if (x.how == standing::odd_count) {
          support::print_text(stdout, "%s(not computed: with an odd count the program's sums would skip a point)\n",
                              lead.c_str());
          continue;
        }
        // The fault field starts out as overflow even where nothing faulted, so it has a meaning
        // only under this standing.
        if (x.how == standing::fault) {
          support::print_text(stdout, "%s(the arithmetic faults: %s, where the program stops with a run-time error)\n",
                              lead.c_str(), study::fault_name(x.fault));
          continue;
        }
        char order[24] = "";
        // Without an order the text stays empty and the column blank, as at the first count, which
        // has no earlier one to compare with.
        if (x.order) std::snprintf(order, sizeof order, "%.2f", static_cast<double>(*x.order));
        std::string note;
        // Wrong passes come before the floor: when a loop missed or repeated a pass, the error is
        // not the rule's, however small it is.
        if (x.how == standing::wrong_passes) {
          note = "  (the " + std::string(x.loop) + " loop made " + std::to_string(x.passes) + " passes of " +
                 std::to_string(x.passes_needed) + ": not the rule's error)";
        } else if (x.at_floor) {
          note = x.how_computed == arithmetic::program ? "  (single-precision floor)" : "  (extended floor)";
        }
        support::print_text(stdout, "%s%-14s %-14s %-+14.3e %-+14.3e %s%s\n", lead.c_str(),
                            shown(x, x.integral).c_str(), shown(x, x.heat).c_str(), static_cast<double>(x.error),
                            static_cast<double>(x.relative_error), order, note.c_str());
      }
    }
  }
  for (const auto& rows : studies) {
    support::print_text(stdout, "\n");
    if (both) {
      support::print_text(stdout, "%s\n",
                          rows[0][0].how_computed == arithmetic::program ? "In the program's arithmetic:"
                                                                         : "In the rule's own arithmetic:");
    }
    // The index is the study's position, found from its address in the vector, so rows must stay a
    // reference: a copy would have an unrelated address. The verdicts must be in the order of the
    // studies, as main builds them.
    for (const std::string& line : verdicts[static_cast<std::size_t>(&rows - studies.data())]) {
      support::print_text(stdout, "%s\n", line.c_str());
    }
  }
}

// What the study would print that is no finite number, if anything is. It
// prints its values as doubles, and the rule's own arithmetic, the extended
// type, reaches far beyond them: a pulse of a problem file can make an
// integral of 1e345, which would print as inf. No infinity passes as a
// result.
std::optional<std::string> not_finite(const std::vector<std::vector<study_row>>& studies) {
  // The test follows the cast because a value such as 1e345 is finite in the extended type and
  // turns infinite only as a double.
  auto beyond = [](long double v) { return !std::isfinite(static_cast<double>(v)); };
  for (const auto& rows : studies) {
    for (const study_row& row : rows) {
      for (std::size_t r = 0; r < rule_count; ++r) {
        const rule_result& x = row[r];
        // These two standings print no numbers, so there is nothing to judge; results with wrong
        // passes do print theirs and are checked.
        if (x.how == standing::odd_count || x.how == standing::fault) continue;
        // Names the first offending value in the order of the columns; the order is looked at only
        // if there is one.
        const char* what = beyond(x.integral)         ? "integral"
                           : beyond(x.heat)           ? "heat"
                           : beyond(x.error)          ? "error"
                           : beyond(x.relative_error) ? "relative error"
                           : x.order && beyond(*x.order) ? "order"
                                                         : nullptr;
        if (what == nullptr) continue;
        return std::string("the ") + what + " of " + rule_names[r] + " at " + std::to_string(x.subintervals) +
               " subintervals" +
               (x.how_computed == arithmetic::program ? " in the program's arithmetic" : " in the rule's own arithmetic") +
               " lies beyond the range of a double (about 1.8e+308), in which the study prints it";
      }
    }
  }
  return std::nullopt;
}

program program_of(const study::command_line& line) {
  if (line.problem_file.empty()) return heat_program(line.program);
  return heat_program_of(study::read_problem(line.problem_file, heat_quantities()));
}

}  // namespace

int main(int argc, char** argv) {
  return study::run_tool(argc, argv, study::heat_tool(), [](const study::command_line& line) {
    const program p = program_of(line);
    // Printing the data and writing the report each return early, before any count list is made or
    // any study is run.
    if (line.print_data) {
      support::put_text(stdout, study::problem_text(*p.quantities, p.values));
      return;
    }
    if (line.report) {
      const int count = study::report_count(line);
      // A float holds whole numbers exactly up to 16777216, so counts up to there reach the report
      // unchanged.
      study::write_program_report(line, [&] { p.write_report(static_cast<float>(count)); });
      return;
    }
    const std::vector<int> counts = study::subinterval_counts(line, p);
    // Comes before the samples are taken, while the file itself is opened only after the study.
    study::csv_output::check(line);
    const exact_answer exact = exact_answer_of(p);
    std::int64_t work = 0;
    // The two tests match those that run the studies below, so the meter's total covers just the
    // arithmetics that will run; change them together. A choice that is neither program nor ideal
    // alone adds both.
    if (line.arithmetic != study::arithmetic_choice::ideal) work += work_of(p, counts, arithmetic::program);
    if (line.arithmetic != study::arithmetic_choice::program) work += work_of(p, counts, arithmetic::ideal);
    // The studies get a meter either way. Progress goes to stderr, which keeps it out of the
    // results on standard output.
    study::progress meter = line.progress ? study::progress(work, stderr) : study::progress();
    std::vector<std::vector<study_row>> studies;
    if (line.arithmetic != study::arithmetic_choice::ideal) {
      // The program's study goes in first, which sets the order of the CSV rows, of the paired
      // table lines and of the verdicts.
      studies.push_back(study_rules(p, counts, exact, arithmetic::program, &meter));
    }
    if (line.arithmetic != study::arithmetic_choice::program) {
      studies.push_back(study_rules(p, counts, exact, arithmetic::ideal, &meter));
    }
    // Tested before anything is printed or the CSV file is opened, so a result out of range leaves
    // no partial output.
    if (const std::optional<std::string> why = not_finite(studies)) {
      throw study::no_result(study::problem_name(line, p.name) + ": " + *why + ": the study stops without a result");
    }
    // The verdicts are work too (where every count is at the floor they
    // compute fewer): the study is done, and 100% told, once they are.
    std::vector<std::vector<std::string>> verdicts;
    if (!line.csv) {
      for (const auto& rows : studies) verdicts.push_back(verdict_lines(p, rows, counts, exact));
    }
    meter.finish();
    // Opened once there is a result: a study without one leaves a file of
    // that name as it was.
    study::csv_output csv_file(line);
    // The csv option chooses what standard output gets; the file below is separate, so one run can
    // print the text table and also write the CSV.
    if (line.csv) {
      print_csv(stdout, p, studies);
    } else {
      print_text(p, studies, counts, exact, verdicts);
    }
    if (csv_file.get() != nullptr) print_csv(csv_file.get(), p, studies);
    csv_file.finish();
  });
}
