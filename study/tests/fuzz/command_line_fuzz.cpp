// The study tools' command line from the fuzzer's bytes: the arguments are
// the input split at NUL bytes. Each is read as both tools read it, and for
// every program its list is taken or refused. A refusal is one line with no
// control byte; a line that is taken names one thing to do, and a list that
// is taken keeps every bound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.hpp"
#include "fuzz.hpp"
#include "lists.hpp"

namespace {

// A message that passes is free of line breaks too, since a newline is below 0x20, so this is what
// holds a refusal to one line.
void check_message(const study::refused& r) {
  for (const char c : std::string_view(r.what())) {
    // Plain char may be signed; without the cast a byte from 0x80 up, as in UTF-8 text, could turn
    // negative and be reported as a control byte.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) testkit::fuzz_finding(std::string("a refusal holds a control byte: ") + r.what());
  }
}

// Compares whole arguments only, so a word inside a longer argument does not count as given.
bool given(const std::vector<std::string>& arguments, std::initializer_list<const char*> words) {
  return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& a) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return a == w; });
  });
}

// A refusal, from the parser or from `take`, is a normal end once its message is checked. Only a
// line that is taken is held to the rules below, and any other exception leaves this function
// uncaught.
template <class Take>
void read_as(const std::vector<std::string>& arguments, const study::tool_options& tool, Take take) {
  study::command_line line;
  try {
    line = study::parse_command_line(arguments, tool);
  } catch (const study::refused& r) {
    check_message(r);
    return;
  }
  // --help and --version ask for a text and nothing else; neither is taken
  // unless it was given.
  // -h is --help, also as the first letter of a bundle (-hv).
  const bool help_given =
      given(arguments, {"--help"}) || std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
        // The size test comes first and keeps a[1] within the string. "-hv" matches, "-vh" does
        // not.
        return a.size() >= 2 && a[0] == '-' && a[1] == 'h';
      });
  if (line.help && !help_given) testkit::fuzz_finding("--help taken without being given");
  if (line.version && !given(arguments, {"--version"})) testkit::fuzz_finding("--version taken without being given");
  // The rules below need a program or a problem file, which a line asking only for a text need not
  // name.
  if (line.help || line.version) return;
  if (line.print_data) {
    if (line.list_given || line.report || line.csv || !line.csv_file.empty() || line.progress) {
      testkit::fuzz_finding("--print-data taken with more to do");
    }
  }
  // The two sides are equal in just the wrong cases: no file and program 0 gives true == true, a
  // file and program 2 gives false == false.
  if (line.problem_file.empty() == (line.program == 0)) testkit::fuzz_finding("neither or both of N and --problem");
  if (line.program != 0 && (line.program < 1 || line.program > 4)) {
    testkit::fuzz_finding("N = " + std::to_string(line.program) + " taken");
  }
  if (line.report && (line.list_given || line.csv || !line.csv_file.empty() || line.arithmetic_given)) {
    testkit::fuzz_finding("--report taken with a study's options");
  }
  if (line.csv && !line.csv_file.empty()) testkit::fuzz_finding("--csv taken with --csv-file");
  if (line.csv_file == "-" || (!line.csv_file.empty() && line.csv_file == line.problem_file)) {
    testkit::fuzz_finding("--csv-file " + line.csv_file + " taken");
  }
  for (const std::string& item : line.list) {
    if (item.empty()) testkit::fuzz_finding("an empty item of " + tool.list_option + " taken");
  }
  // Program 0 means a problem file was named. It is not opened here, so `take` runs only with a
  // number from 1 to 4.
  if (line.program == 0) return;
  try {
    take(line);
  } catch (const study::refused& r) {
    check_message(r);
  }
}

// The sum is kept in a long long so that many large counts cannot overflow an int. A set drops
// repeats: 100, 200, 100 leaves two members for three counts, which is the finding.
void check_counts(const std::vector<int>& counts, const study::command_line& line) {
  long long total = 0;
  for (const int n : counts) {
    if (n < 1 || n > study::max_subintervals) testkit::fuzz_finding("the count " + std::to_string(n) + " taken");
    total += n;
  }
  if (line.list_given && total > study::max_total_subintervals) {
    testkit::fuzz_finding(std::to_string(total) + " subintervals in all taken");
  }
  if (std::set<int>(counts.begin(), counts.end()).size() != counts.size()) testkit::fuzz_finding("a count taken twice");
}

// Written as !(step > 0), the test also catches NaN, which a plain step <= 0 would let through.
// The interval is formed in long double, so the bound is not first rounded to a float.
void check_step(float step, const transient::study::program& p) {
  const long double passes = transient::study::passes_at(p, step);
  if (!(step > 0) || !std::isfinite(step) || step > static_cast<long double>(p.d.t2) - p.d.start ||
      passes > study::max_passes) {
    testkit::fuzz_finding("the step " + std::to_string(step) + " taken");
  }
}

// Repeats are found by float value, so two spellings that round to the same float count as one
// step taken twice.
void check_steps(const std::vector<float>& steps, const study::command_line& line,
                 const transient::study::program& p) {
  long double total = 0;
  for (const float step : steps) {
    check_step(step, p);
    total += transient::study::passes_at(p, step);
  }
  if (line.list_given && total > study::max_total_passes) testkit::fuzz_finding("too many passes in all taken");
  if (std::set<float>(steps.begin(), steps.end()).size() != steps.size()) testkit::fuzz_finding("a step taken twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  std::size_t at = 0;
  // With <=, empty input still gives one empty argument, and so does a trailing NUL. Without a
  // further NUL, find gives npos and min cuts it to the size. For "1", NUL, "--csv" (7 bytes), end
  // is 1, then 7, and at becomes 8, which ends the loop.
  while (at <= input.size()) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    arguments.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  // Both tools read the same arguments, so one input tries each set of options. A report has a
  // single count, so it is checked alone, without the list's total.
  read_as(arguments, study::heat_tool(), [](const study::command_line& line) {
    if (line.report) {
      const int n = study::report_count(line);
      if (n < 1 || n > study::max_subintervals) testkit::fuzz_finding("the report's count " + std::to_string(n) + " taken");
      return;
    }
    check_counts(study::subinterval_counts(line, heatquad::study::heat_program(line.program)), line);
  });
  read_as(arguments, study::transient_tool(), [](const study::command_line& line) {
    const transient::study::program& p = transient::study::transient_program(line.program);
    if (line.report) {
      check_step(study::report_step(line, p), p);
      return;
    }
    check_steps(study::study_steps(line, p), line, p);
  });
  return 0;
}
