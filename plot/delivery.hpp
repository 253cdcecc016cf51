// Reading what recout-plot is given and delivering what it draws: the
// messages and the exit on a failure, the report read piece by piece, and
// the picture drawn by gnuplot in a private working directory, then copied
// beside the output and renamed into place, so that a failed run leaves no
// partial picture and no work file.
#pragma once

#include <string>

#include "picture.hpp"
#include "report_data.hpp"

namespace plot {

// One line on standard error, after the tool's name.
void say(const std::string& line);

// Says `message`, removes the work files and ends the run with status 1.
[[noreturn]] void fail(const std::string& message);

// The report or study of the file `path`, "-" for standard input; ends the
// run with a line naming the file and the reason where it cannot be read.
report_data read_input(const std::string& path);

// Draws `p` with gnuplot into `output`: its script and files written to a
// new working directory, the picture (named p's request output there)
// delivered to `output`.
void deliver(const picture& p, const std::string& picture_name, const std::string& output);

}  // namespace plot
