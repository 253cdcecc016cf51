// The eight programs' own reports, recognised by what they hold: a picture
// of one names its program and draws what is known of its calculation (the
// switch-off time, the step, the exact heat).
#pragma once

#include <optional>
#include <string>

#include "report_data.hpp"

namespace plot {

struct known_report {
  std::string program;  // "heatquad1" ... "transient4", or empty
  // transient programs: the switch-off time, the step and the passes
  // between rows.
  double t1 = 0;
  double step = 0;
  int rows_every = 0;
  // heat programs: the exact heat, where this build knows it.
  std::optional<double> exact_heat;
  // The problem file the report was made from (--problem), as a title
  // names it, or empty for the program's own data.
  std::string problem;
};

// The program whose own report holds exactly these numbers (in its file
// form or as the console shows it), or an empty program.
known_report recognise(const time_tables& data);
known_report recognise(const voltage_rows& data);
known_report recognise(const heat_rules& data);

// What the problem file `file` (a heat program's, as the study tools read
// it) tells of a heat report made from it: the program, and the exact heat
// of its pulse. Throws bad_usage, in one line naming the file, for a file
// that cannot be read or is refused, a problem of a transient program, or a
// report whose heats are not the problem's at its count of subintervals.
known_report problem_report(const std::string& file, const heat_rules& data);

// Whether this build can take a problem file (the study tools' Boost and
// toml++ were found).
bool takes_problems();

}  // namespace plot
