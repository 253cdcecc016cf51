// Reading the numbers back out of a report as the programs write it: the
// tables of time, current and voltage, the voltage-only rows, and the heat
// of each quadrature rule.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plot {

struct rule_heat {
  std::string label;  // UTF-8
  double heat;
  double integral;
};

// One row of a transient study (transient-study --csv): a printed row at one
// step, beside the exact response.
struct study_row {
  double step;
  int table;
  double t;  // the time its state belongs to
  double i;
  double u;
  double i_exact;
  double u_exact;
  double t1;      // the switch-off time
  bool unstable;  // the step's state left the bound
  bool ideal;     // computed in the rule's own arithmetic, not the program's
};

// One line of a heat study (heatquad-study --csv): a rule's error at one
// count of subintervals.
struct heat_study_row {
  std::string rule;
  int subintervals;
  double error;
  bool full_passes;  // every loop of the rule made the passes it needs
  bool at_floor;     // the error lies within its arithmetic's rounding
  bool ideal;        // computed in the rule's own arithmetic, not the program's
};

struct report_data {
  enum class kind { time_table, voltage_rows, heat_rules, transient_study, heat_study };
  kind what = kind::time_table;
  // time_table: one or more tables of (t, i, u) rows.
  std::vector<std::vector<std::array<double, 3>>> tables;
  // voltage_rows: the voltage of each row, in order.
  std::vector<double> voltages;
  // heat_rules: one entry per rule.
  std::vector<rule_heat> rules;
  // transient_study: the rows of every step, steps in the order they first
  // come, for each arithmetic in turn; and the steps that went unstable.
  std::vector<study_row> study;
  std::vector<double> unstable_steps;
  // The rule's stability limit h* for the circuit, in seconds; 0 for a CSV
  // written before the study carried it.
  double stability_limit = 0;
  // heat_study: the rules' errors, rule by rule whatever the order of the
  // lines, for each arithmetic in turn; a rule left out at a count
  // (Simpson's on an odd one) has no line, and neither has an error that
  // logarithmic axes cannot show (zero, or below the smallest normal
  // double), which heat_left_out counts.
  std::vector<heat_study_row> heat_study;
  std::size_t heat_left_out = 0;
  // Either study: the program whose calculation it is.
  std::string program;
};

// A line that is not part of a report.
class unreadable_line : public std::runtime_error {
 public:
  unreadable_line(long line, const std::string& why)
      : std::runtime_error("line " + std::to_string(line) + ": " + why), line_(line) {}
  long line() const { return line_; }

 private:
  long line_;
};

// No report line is longer, and no report has more lines: longer lines and
// longer files are refused as soon as they are seen, so that reading takes
// bounded memory whatever the input.
inline constexpr std::size_t max_line_length = 512;
inline constexpr long max_lines = 100000;

// Reads a report from its bytes as they arrive, in pieces of any size: a
// disk file's bytes or what the console showed (records with or without
// their control column, CR LF or LF). Every line ends with a line end; a
// last line without one is a report cut short and is refused.
class report_reader {
 public:
  // Takes the next piece of the bytes; throws unreadable_line at the first
  // line that cannot be part of a report.
  void feed(std::string_view bytes);

  // The data, once all bytes were fed; throws unreadable_line for a report
  // cut short or one without rows.
  report_data finish();

 private:
  void take_line(std::string_view line);
  void take_study_line(std::string_view line);
  void take_heat_study_line(std::string_view line);
  void take_program(std::string_view program, std::string_view line);

  std::string line_;  // the unfinished line, at most max_line_length bytes
  long line_number_ = 0;
  std::size_t study_fields_ = 0;  // the fields of a transient study's line, as its header has them
  report_data data_;
  bool any_row_ = false;
  bool table_open_ = false;
};

// The data of a report held whole in memory.
report_data read_report(std::string_view bytes);

}  // namespace plot
