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
};

// The program whose own report holds exactly these numbers (in its file
// form or as the console shows it), or an empty program.
known_report recognise(const report_data& data);

}  // namespace plot
