// heatquad-study: a heat program's five rules against the exact integral of
// its pulse's square, at several numbers of subintervals.
//
//   heatquad-study N [--subintervals LIST] [--csv]
#include <recout/printable.hpp>
#include <recout/recout.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "command_line.hpp"
#include "heat_study.hpp"

namespace {

using namespace heatquad::study;

constexpr const char* usage =
    "usage: heatquad-study N [--subintervals LIST] [--csv]\n"
    "  N     the heat program, 1 to 4\n"
    "  LIST  numbers of subintervals, separated by commas (default 100,200,400,800,1600)\n"
    "  --csv one line per rule and count, for other programs\n";

constexpr long long max_subintervals = 1'000'000;

std::vector<int> counts_of(const study::command_line& line) {
  if (!line.list_given) return {100, 200, 400, 800, 1600};
  std::vector<int> counts;
  for (const std::string& item : line.list) {
    const long long n = study::whole_number(item);
    if (n < 1) study::refuse("heatquad-study", "a count of subintervals must be a positive whole number, not \"" +
                                                   recout::printable(item) + "\"");
    if (n > max_subintervals) study::refuse("heatquad-study", "at most 1000000 subintervals, not " + item);
    counts.push_back(static_cast<int>(n));
  }
  return counts;
}

std::string number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

void print_csv(const std::vector<std::array<rule_result, rule_count>>& rows) {
  std::printf("rule,subintervals,integral,heat,error,relative_error,order\n");
  for (std::size_t r = 0; r < rule_count; ++r) {
    for (const auto& row : rows) {
      const rule_result& x = row[r];
      if (!x.computed) {
        std::printf("%s,%d,,,,,\n", rule_names[r], x.subintervals);
        continue;
      }
      std::printf("%s,%d,%s,%s,%s,%s,%s\n", rule_names[r], x.subintervals, number(x.integral).c_str(),
                  number(x.heat).c_str(), number(x.error).c_str(), number(x.relative_error).c_str(),
                  x.order ? number(*x.order).c_str() : "");
    }
  }
}

// "a, b and c"
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
    text += names[k];
  }
  return text;
}

// The shortest decimal that reads back as the stored value.
std::string stored(float value) {
  char text[32];
  *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general).ptr = '\0';
  return text;
}

// What the orders say: the rules grouped by the order they keep.
std::string verdict(const std::vector<std::array<rule_result, rule_count>>& rows, const exact_answer& exact) {
  std::vector<std::string> first;
  std::vector<std::string> second;
  for (std::size_t r = 0; r < rule_count; ++r) {
    long double sum = 0;
    int count = 0;
    for (const auto& row : rows) {
      if (row[r].order) {
        sum += *row[r].order;
        ++count;
      }
    }
    if (count == 0) continue;
    const long double mean = sum / count;
      if (std::fabs(mean - 1) < 0.5) first.push_back(rule_names[r]);
    if (std::fabs(mean - 2) < 0.5) second.push_back(rule_names[r]);
  }
  std::string text = "i\u00b2 jumps by " + scientific(exact.jump, 4) + " at the breakpoint";
  const char* sep = ": ";
  if (!first.empty()) {
    text += sep + joined(first) + (first.size() == 1 ? " is" : " are") + " first order here";
    sep = "; ";
  }
  if (!second.empty()) text += sep + joined(second) + (second.size() == 1 ? " is" : " are") + " second order";
  return text + ".";
}

void print_text(const program& p, const std::vector<std::array<rule_result, rule_count>>& rows,
                const exact_answer& exact) {
  std::printf("%s: the integral of i(t)\u00b2 from %s to %s s, split at %s s\n", p.name, stored(p.t_start).c_str(),
              stored(p.t_end).c_str(), stored(p.t_break).c_str());
  std::printf("  exact integral  %s\n", scientific(exact.integral, 16).c_str());
  std::printf("  exact heat      %s  (resistance %s ohm)\n", scientific(exact.heat, 16).c_str(),
              stored(p.resistance).c_str());
  std::printf("  at the breakpoint: early piece i = %s, late piece i = %s\n", scientific(exact.early_at_break, 7).c_str(),
              scientific(exact.late_at_break, 7).c_str());
  std::printf("\n  %-10s %8s  %-14s %-14s %-14s %-14s %s\n", "rule", "n", "integral", "heat", "error",
              "relative", "order");
  for (std::size_t r = 0; r < rule_count; ++r) {
    for (const auto& row : rows) {
      const rule_result& x = row[r];
      if (!x.computed) {
        std::printf("  %-10s %8d  (not computed: with an odd count the program's sums would skip a point)\n",
                    rule_names[r], x.subintervals);
        continue;
      }
      char order[16] = "";
      if (x.order) std::snprintf(order, sizeof order, "%.2f", static_cast<double>(*x.order));
      std::printf("  %-10s %8d  %-14s %-14s %-+14.3e %-+14.3e %s\n", rule_names[r], x.subintervals,
                  recout::render_free_form(x.integral).c_str(), recout::render_free_form(x.heat).c_str(),
                  static_cast<double>(x.error), static_cast<double>(x.relative_error), order);
    }
  }
  std::printf("\n%s\n", verdict(rows, exact).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const study::command_line line = study::read_command_line(argc, argv, "--subintervals", usage);
  const std::vector<int> counts = counts_of(line);
  const program& p = heat_program(line.program);
  const exact_answer exact = exact_answer_of(p);
  const auto rows = study_rules(p, counts, exact);
  if (line.csv) {
    print_csv(rows);
  } else {
    print_text(p, rows, exact);
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
