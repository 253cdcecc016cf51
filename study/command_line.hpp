// The command line of the study tools: "TOOL N [--LIST-OPTION LIST] [--csv]".
// A bad argument ends the run with one line naming the problem and exit
// status 2; an unknown option prints the usage on standard error, and
// --help prints it on standard output with status 0.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace study {

struct command_line {
  std::string tool;                // the program's name, for messages
  int program = 0;                 // N, 1 to 4
  std::vector<std::string> list;   // the items of the list option, if given
  bool list_given = false;
  bool csv = false;
};

// Reads argv; `list_option` is "--subintervals" or "--steps". Every item of
// the list is non-empty.
command_line read_command_line(int argc, char** argv, const std::string& list_option, const std::string& usage);

// Ends the run: "TOOL: MESSAGE" on standard error, exit status 2.
[[noreturn]] void refuse(const std::string& tool, const std::string& message);

// A whole number written in decimal digits (leading zeros allowed), or
// nothing. One of more than 18 significant digits reads as 10^18, which is
// too large for every use.
std::optional<long long> whole_number(const std::string& text);

// A positive finite decimal number (digits, a period, an exponent), or 0.
double positive_number(const std::string& text);

// Refuses a list with two items that are equal once stored: both would give
// the same rows, and no order can be formed between them.
template <class T>
void refuse_repeats(const command_line& line, const std::vector<T>& values, const char* what) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    for (std::size_t j = 0; j < k; ++j) {
      if (values[j] == values[k]) {
        const std::string as = line.list[j] == line.list[k] ? "" : " (" + line.list[j] + " and " + line.list[k] + ")";
        refuse(line.tool, std::string("the ") + what + " " + line.list[k] + " is given twice" + as);
      }
    }
  }
}

// Writes out standard output: 0, or 1 after one line on standard error
// naming the failure.
int finish_output(const command_line& line);

}  // namespace study
