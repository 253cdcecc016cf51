// Reading the numbers back out of a report as the programs write it (the
// tables of time, current and voltage, the voltage-only rows, the heat of
// each quadrature rule) and of the study tools' CSV: one type per kind of
// input, the data one of them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plot {

// A transient report's tables of (t, i, u) rows, one or more; a value
// printed as asterisks, too wide for its field, is NaN.
struct time_tables {
  std::vector<std::vector<std::array<double, 3>>> tables;
};

// transient4's rows of the voltage, in order (NaN as above).
struct voltage_rows {
  std::vector<double> voltages;
};

struct rule_heat {
  std::string label;  // UTF-8
  double heat;
  double integral;
};

// A heat report's rules, one entry each.
struct heat_rules {
  std::vector<rule_heat> rules;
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

// Where an unstable step's state left the bound: the time, the state (NaN
// where the arithmetic faulted) and the exact response there.
struct departure {
  double step;
  bool ideal;
  double t;
  double i;
  double u;
  double i_exact;
  double u_exact;
};

// The bounds of |I| and |U| beyond which the study called a state unstable.
struct state_bound {
  double i;
  double u;
  bool operator==(const state_bound&) const = default;
};

// A transient study: the rows of every step, steps in the order they first
// come, for each arithmetic in turn; where each unstable step left the
// bound, in the order of the lines; the rule's stability limit for the
// circuit and the bounds of each arithmetic (program, ideal), where the
// CSV carries them.
struct transient_study {
  std::vector<study_row> rows;
  std::vector<departure> departures;
  std::optional<double> h_limit;
  std::optional<state_bound> bound[2];
  std::string program;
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

// A heat study: the rules' errors, rule by rule whatever the order of the
// lines, for each arithmetic in turn. A rule left out at a count (Simpson's
// on an odd one) has no line, and neither has an error that logarithmic
// axes cannot show: one of zero, which left_out counts, and one below the
// smallest normal double (which the tools print as it is, from their
// extended type), which below_a_double counts.
struct heat_study {
  std::vector<heat_study_row> rows;
  std::size_t left_out = 0;
  std::size_t below_a_double = 0;
  std::string program;
};

using report_data = std::variant<time_tables, voltage_rows, heat_rules, transient_study, heat_study>;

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
// their control column, CR LF or LF), or a study's CSV, whose columns are
// taken by the names of its first line. Every line ends with a line end; a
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
  // A study's CSV: where each column that the reader takes stands.
  struct columns {
    std::vector<std::size_t> at;  // by the order of the reader's names
    std::optional<std::size_t> h_limit;
    std::optional<std::size_t> i_bound, u_bound;  // both or neither
    std::size_t count = 0;
  };

  void take_line(std::string_view line);
  bool take_header(std::string_view line);
  void take_study_line(std::string_view line);
  void take_heat_study_line(std::string_view line);
  void take_program(std::string& program, std::string_view name, std::string_view line);
  template <class Kind>
  Kind& kind_is();

  std::string line_;  // the unfinished line, at most max_line_length bytes
  long line_number_ = 0;
  report_data data_;
  columns columns_;
  bool csv_ = false;
  bool any_row_ = false;
  bool table_open_ = false;
};

// The data of a report held whole in memory.
report_data read_report(std::string_view bytes);

}  // namespace plot
