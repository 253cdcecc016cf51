// The command line of the study tools, in the GNU manner: long options as
// "--option value" or "--option=value", "-h" for "--help", "--" ending the
// options. A command line the tool refuses ends the run with one line
// naming the problem and exit status 2; --help prints the usage on standard
// output with status 0, as --version prints the tool's name and version.
// An output the tool cannot write ends it with one line and status 1.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace study {

// A command line or a problem file the tool refuses, with the message that
// names the problem.
class refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output that cannot be written, with the message that names it and
// why: status 1.
class unwritable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A study that stops without a result, since a value it would print is no
// finite number, with the message that names the problem and the value:
// status 1.
class no_result : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Which arithmetic a study computes in: the program's own (single-precision
// quantities, the time accumulated step by step), the rule's own (the
// extended type throughout), or both side by side.
enum class arithmetic_choice { program, ideal, both };

// What one tool takes, and how its usage describes it.
struct tool_options {
  std::string name;          // "heatquad-study"
  std::string family;        // "heat" or "transient": "the heat program"
  std::string list_option;   // "--subintervals" or "--steps"
  std::string list_help;     // the list's items, default and bounds
  std::string size_word;     // what --report takes first: "COUNT" or "STEP"
  std::string size_noun;     // "a count of subintervals" or "a step"
  std::string report_help;   // what the report is made with
  std::string csv_help;      // what a line of the CSV holds
};

struct command_line {
  std::string tool;                // the program's name, for messages
  int program = 0;                 // N, 1 to 4; 0 with a problem file
  std::string problem_file;        // --problem FILE
  std::vector<std::string> list;   // the items of the list option, if given
  bool list_given = false;
  bool csv = false;
  std::string csv_file;            // --csv-file FILE: the CSV to FILE, beside the text on standard output
  arithmetic_choice arithmetic = arithmetic_choice::program;
  bool arithmetic_given = false;
  bool progress = false;           // --progress: "progress P%" lines on standard error
  bool report = false;             // --report SIZE DEST: the program's report alone
  std::string report_size;         // a count of subintervals or a step
  std::string report_destination;
  bool print_data = false;         // --print-data: the data of N or of --problem FILE, and nothing else
  bool help = false;               // --help: the usage, and nothing else
  bool version = false;            // --version: the version, and nothing else
};

// Reads the arguments after the program's name. Every item of the list is
// non-empty. Throws refused.
command_line parse_command_line(std::span<const std::string> arguments, const tool_options& tool);

// The usage that --help prints.
std::string usage_of(const tool_options& tool);

// Runs a tool: reads its command line and, unless it asks for help or the
// version, runs `study` on it, which throws refused for a list or a file it
// cannot take, unwritable for an output it cannot write and no_result for
// a study without a result. Returns the exit status: 2 for a refusal, 1 for
// the other two or when standard output cannot be written (one line on
// standard error each), 0 otherwise.
int run_tool(int argc, char** argv, const tool_options& tool,
             const std::function<void(const command_line&)>& study);

// The problem a study is of, for its messages: the problem file as the
// command line names it ("standard input" for -), or `program`'s built-in
// data.
std::string problem_name(const command_line& line, const std::string& program);

// Writes out what is left of `out`, the tool's standard output: 0, or 1
// after one line on `errors` naming the failure, also when an earlier write
// failed and the last ones succeeded.
int finish_output(std::FILE* out, const std::string& tool, std::FILE* errors);

// The file of --csv-file, opened once the study has a result, so that a
// refused command or a study that stops without one leaves a file of that
// name as it was. Throws refused for a file that is the problem file or
// standard output itself (the study would overwrite what it reads or
// interleave its two forms), unwritable for one that cannot be opened or
// written. A file that cannot be written out, or one left unfinished by an
// exception, leaves no part of a CSV behind: a regular file is removed then
// (a device is left as it is).
class csv_output {
 public:
  explicit csv_output(const command_line& line);
  // The refusals alone, judged before the study runs.
  static void check(const command_line& line);
  ~csv_output();
  csv_output(const csv_output&) = delete;
  csv_output& operator=(const csv_output&) = delete;

  std::FILE* get() const { return file_; }
  // Writes out and closes the file; throws unwritable where that fails,
  // also after an earlier write failed.
  void finish();

 private:
  void discard();

  std::string name_;
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool regular_ = false;  // a regular file, which a failed study removes
};

// A whole number written in decimal digits (leading zeros allowed), or
// nothing. One of more than 18 significant digits reads as 10^18, which is
// too large for every use.
std::optional<long long> whole_number(const std::string& text);

// A positive decimal number (digits, a period, an exponent) rounded once to
// the nearest single-precision value, as a program stores its constants;
// FLT_MAX for one beyond the single-precision range, 0 for one below it,
// and nothing for one that is not positive or not a number.
std::optional<float> positive_single(const std::string& text);

// Refuses a list with two items that are equal once stored: both would give
// the same rows, and no order can be formed between them.
template <class T>
void refuse_repeats(const std::vector<std::string>& items, const std::vector<T>& values, const char* what) {
  std::map<T, std::size_t> first;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto [seen, fresh] = first.emplace(values[k], k);
    if (fresh) continue;
    const std::string& before = items[seen->second];
    const std::string as = before == items[k] ? "" : " (" + before + " and " + items[k] + ")";
    throw refused(std::string("the ") + what + " " + items[k] + " is given twice" + as);
  }
}

}  // namespace study
