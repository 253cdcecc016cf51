// A picture of a report or a study: the gnuplot script and the data files
// it reads, one unit per kind of picture. Each script draws into the file
// `output` of its working directory and names nothing outside it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "known_reports.hpp"
#include "options.hpp"
#include "report_data.hpp"
#include "style.hpp"

namespace plot {

struct picture {
  std::string script;                                       // plot.gp
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  bool cramped = false;  // its text leaves a plot too little room (layout::cramped)
};

// What a picture is drawn for: its frame, the title the user gave, where
// the data came from (the report's file name, for a title), and what of a
// study to draw.
struct request {
  frame f;
  std::optional<std::string> title;
  std::string source;
  std::string output = "plot.png";
  std::optional<std::vector<std::string>> rules;
  std::optional<std::vector<double>> steps;
  std::optional<arithmetic_choice> arithmetic;
  // What a problem file of the report's own tells of it (--problem).
  std::optional<known_report> known;
};

// The sizes the kinds draw at unless asked for another, in pixels.
inline constexpr picture_size report_pixels{900, 540};
inline constexpr picture_size transient_study_pixels{1500, 1200};

picture_size pixels_of(const report_data& data);

// The study's rows that --rules, --steps and --arithmetic choose; throws
// bad_usage where one of them asks for what the data do not hold, or is
// given for data of another kind.
void choose(report_data& data, const request& r);

// Why a study has nothing to draw (every error zero, and for a transient
// study no unstable step whose state lies above zero: logarithmic axes
// have no zero), or nullptr.
const char* nothing_to_draw(const report_data& data);

// The picture of any report or study, its text as large as the frame asks
// or, where the picture cannot hold it with room for every plot, as large
// as it can.
picture picture_of(const report_data& data, const request& r);

// The same with the text as the frame asks, whatever room it leaves.
picture picture_of_text(const report_data& data, const request& r);

// The kinds, each in a unit of its own.
picture time_table_picture(const time_tables& data, const request& r, const known_report& known);
picture voltage_rows_picture(const voltage_rows& data, const request& r, const known_report& known);
picture heat_rules_picture(const heat_rules& data, const request& r, const known_report& known);
picture transient_study_picture(const transient_study& data, const request& r);
picture heat_study_picture(const heat_study& data, const request& r);

// The script's opening: the terminal and the settings every picture shares.
std::string opening(const request& r);

// The title: the user's when given, else `own`.
std::string title_of(const request& r, const std::string& own);

// A reference line of slope p through (x0, e0) on log-log axes, in grey,
// with the legend's title given.
std::string reference_slope(double x0, double e0, int p, const std::string& title, int dash);

// The order's name for a legend: "first order", "fourth order".
std::string order_name(const frame& f, int order);

}  // namespace plot
