// The command line of the study tools: "TOOL N [--LIST-OPTION LIST] [--csv]".
// A bad argument ends the run with one line naming the problem and exit
// status 2; an unknown option prints the usage on standard error, and
// --help prints it on standard output with status 0, as --version prints the
// tool's name and version.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace study {

// A command line the tool refuses, with the message that names the problem.
class refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command line that is not of the usage's form: the usage is the message.
class wrong_usage : public refused {
 public:
  wrong_usage() : refused("not of the usage's form") {}
};

struct command_line {
  std::string tool;                // the program's name, for messages
  int program = 0;                 // N, 1 to 4
  std::vector<std::string> list;   // the items of the list option, if given
  bool list_given = false;
  bool csv = false;
  bool help = false;               // --help: the usage, and nothing else
  bool version = false;            // --version: the version, and nothing else
};

// Reads the arguments after the program's name; `list_option` is
// "--subintervals" or "--steps". Every item of the list is non-empty.
// Throws refused or wrong_usage.
command_line parse_command_line(std::span<const std::string> arguments, const std::string& list_option);

// Runs a tool: reads its command line and, unless it asks for help or the
// version, runs
// `study` on it, which throws refused for a list it cannot take. Returns the
// exit status: 2 for a refused command line (one line on standard error, or
// the usage there), 1 when standard output cannot be written, 0 otherwise.
int run_tool(int argc, char** argv, const std::string& list_option, const std::string& usage,
             const std::function<void(const command_line&)>& study);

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
  std::map<T, std::size_t> first;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto [seen, fresh] = first.emplace(values[k], k);
    if (fresh) continue;
    const std::string& before = line.list[seen->second];
    const std::string as = before == line.list[k] ? "" : " (" + before + " and " + line.list[k] + ")";
    throw refused(std::string("the ") + what + " " + line.list[k] + " is given twice" + as);
  }
}

}  // namespace study
