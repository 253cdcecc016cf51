// The eight programs' two options. Alone as the one argument, --help prints
// the usage and --version the version, on standard output, and the run ends
// there with status 0 (1, with one line on standard error, where standard
// output cannot take them), before any report is opened. Every other
// command line names the destination as before: a report named --help is
// reached as ./--help.
#pragma once

#include <optional>
#include <string_view>

namespace recout::support {

// The exit status when the command line was one of the options, else
// nothing: the program goes on to its report.
std::optional<int> answer_program_option(int argc, char** argv, std::string_view program);

}  // namespace recout::support

namespace support = recout::support;
