// A picture of a report or a study: the gnuplot script and the data files
// it reads, one unit per kind of picture. Each script draws into the file
// `output` of its working directory and names nothing outside it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "known_reports.hpp"
#include "report_data.hpp"
#include "style.hpp"

namespace plot {

struct picture {
  std::string script;                                       // plot.gp
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
};

// What a picture is drawn for: its frame, the title the user gave, and
// where the data came from (the report's file name, for a title).
struct request {
  frame f;
  std::optional<std::string> title;
  std::string source;
  std::string output = "plot.png";
};

// The sizes the kinds draw at unless asked for another, in pixels.
inline constexpr picture_size report_pixels{900, 540};
inline constexpr picture_size transient_study_pixels{1500, 900};

picture_size pixels_of(const report_data& data);

// Why a study has nothing to draw (every error zero: logarithmic axes have
// no zero), or nullptr.
const char* nothing_to_draw(const report_data& data);

// The picture of any report or study.
picture picture_of(const report_data& data, const request& r);

// The kinds, each in a unit of its own.
picture time_table_picture(const report_data& data, const request& r, const known_report& known);
picture voltage_rows_picture(const report_data& data, const request& r, const known_report& known);
picture heat_rules_picture(const report_data& data, const request& r, const known_report& known);
picture transient_study_picture(const report_data& data, const request& r);
picture heat_study_picture(const report_data& data, const request& r);

// The script's opening: the terminal, the grid and the title, the user's
// when given, else `own`.
std::string opening(const request& r, const std::string& own);

// A reference line of slope p through (x0, e0) on log-log axes, in grey.
std::string reference_slope(double x0, double e0, int p, const std::string& title, int dash);

}  // namespace plot
