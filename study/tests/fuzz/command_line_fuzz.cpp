// The study tools' command line from the fuzzer's bytes: the arguments are
// the input split at NUL bytes. Each is read as both tools read it, and for
// every program its list is taken or refused. A refusal is one line with no
// control byte; a list that is taken keeps every bound.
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

void check_message(const study::refused& r) {
  for (const char c : std::string_view(r.what())) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) testkit::fuzz_finding(std::string("a refusal holds a control byte: ") + r.what());
  }
}

template <class Take>
void read_as(const std::vector<std::string>& arguments, const std::string& option, Take take) {
  study::command_line line;
  try {
    line = study::parse_command_line(arguments, option);
  } catch (const study::refused& r) {
    check_message(r);
    return;
  }
  // --help and --version ask for a text and nothing else; neither is taken
  // unless it was given.
  for (const auto& [asked, word] : {std::pair{line.help, "--help"}, std::pair{line.version, "--version"}}) {
    if (asked && std::find(arguments.begin(), arguments.end(), word) == arguments.end()) {
      testkit::fuzz_finding(std::string(word) + " taken without being given");
    }
  }
  if (line.help || line.version) return;
  if (line.program < 1 || line.program > 4) testkit::fuzz_finding("N = " + std::to_string(line.program) + " taken");
  for (const std::string& item : line.list) {
    if (item.empty()) testkit::fuzz_finding("an empty item of " + option + " taken");
  }
  try {
    take(line);
  } catch (const study::refused& r) {
    check_message(r);
  }
}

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

void check_steps(const std::vector<float>& steps, const study::command_line& line,
                 const transient::study::program& p) {
  long double total = 0;
  for (const float step : steps) {
    const long double passes = transient::study::passes_at(p, step);
    if (!(step > 0) || !std::isfinite(step) || step > static_cast<long double>(p.t2) - p.start ||
        passes > study::max_passes) {
      testkit::fuzz_finding("the step " + std::to_string(step) + " taken");
    }
    total += passes;
  }
  if (line.list_given && total > study::max_total_passes) testkit::fuzz_finding("too many passes in all taken");
  if (std::set<float>(steps.begin(), steps.end()).size() != steps.size()) testkit::fuzz_finding("a step taken twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at <= input.size()) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    arguments.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  read_as(arguments, "--subintervals", [](const study::command_line& line) {
    check_counts(study::subinterval_counts(line, heatquad::study::heat_program(line.program)), line);
  });
  read_as(arguments, "--steps", [](const study::command_line& line) {
    const transient::study::program& p = transient::study::transient_program(line.program);
    check_steps(study::study_steps(line, p), line, p);
  });
  return 0;
}
