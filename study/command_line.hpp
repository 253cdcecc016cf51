// The command line of the study tools: "TOOL N [--LIST-OPTION LIST] [--csv]".
// A bad argument ends the run with one line naming the problem and exit
// status 2; an unknown option prints the usage.
#pragma once

#include <string>
#include <vector>

namespace study {

struct command_line {
  int program = 0;                 // N, 1 to 4
  std::vector<std::string> list;   // the items of the list option, if given
  bool list_given = false;
  bool csv = false;
};

// Reads argv; `list_option` is "--subintervals" or "--steps".
command_line read_command_line(int argc, char** argv, const std::string& list_option, const std::string& usage);

// Ends the run: "TOOL: MESSAGE" on standard error, exit status 2.
[[noreturn]] void refuse(const std::string& tool, const std::string& message);

// A whole number written in decimal digits, or -1.
long long whole_number(const std::string& text);

// A positive finite decimal number (digits, a period, an exponent), or 0.
double positive_number(const std::string& text);

}  // namespace study
