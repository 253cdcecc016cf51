// Reading the numbers back out of a report as the programs write it: the
// tables of time, current and voltage, the voltage-only rows, and the heat
// of each quadrature rule.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace plot {

struct rule_heat {
  std::string label;  // UTF-8
  double heat;
  double integral;
};

struct report_data {
  enum class kind { time_table, voltage_rows, heat_rules };
  kind what = kind::time_table;
  // time_table: one or more tables of (t, i, u) rows.
  std::vector<std::vector<std::array<double, 3>>> tables;
  // voltage_rows: the voltage of each row, in order.
  std::vector<double> voltages;
  // heat_rules: one entry per rule.
  std::vector<rule_heat> rules;
};

// A line that is not part of a report.
class unreadable_line : public std::runtime_error {
 public:
  unreadable_line(int line, const std::string& why)
      : std::runtime_error("line " + std::to_string(line) + ": " + why), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The data of a report, from a disk file's bytes or from what the console
// showed (records with or without their control column, CR LF or LF).
report_data read_report(const std::string& bytes);

// The numbers as tab-separated columns: "t i u" rows with a blank line
// between tables, "row u" rows, or "rule heat integral" rows, each under a
// "#" line naming the columns.
std::string as_columns(const report_data& data);

// A code page 866 text in UTF-8.
std::string utf8_from_cp866(const std::string& text);

}  // namespace plot
