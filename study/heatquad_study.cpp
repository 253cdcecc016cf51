// heatquad-study: a heat program's five rules against the exact integral of
// its pulse's square, at several numbers of subintervals.
//
//   heatquad-study N [--subintervals LIST] [--csv]
#include <recout/recout.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "csv.hpp"
#include "heat_study.hpp"
#include "lists.hpp"
#include "orders.hpp"
#include "text.hpp"

namespace {

using study::joined;
using study::order_name;
using study::stored;
using namespace heatquad::study;

constexpr const char* usage =
    "usage: heatquad-study N [--subintervals LIST] [--csv]\n"
    "       heatquad-study --help | --version\n"
    "  N     the heat program, 1 to 4\n"
    "  LIST  numbers of subintervals, separated by commas (default: the program's 100, then 200, 400, 800, 1600)\n"
    "        at most 1000000 each and 10000000 in all\n"
    "  --csv one line per rule and count, for other programs\n";

std::string number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

// The CSV's passes column: full, short or extra; empty where the rule was
// left out.
const char* passes_word(const rule_result& x) {
  if (x.how == standing::odd_count) return "";
  if (x.how == standing::computed) return "full";
  return x.passes < x.passes_needed ? "short" : "extra";
}

void print_csv(const std::vector<std::array<rule_result, rule_count>>& rows) {
  std::printf("%s\n", study::heat_csv_header.data());
  for (std::size_t r = 0; r < rule_count; ++r) {
    for (const auto& row : rows) {
      const rule_result& x = row[r];
      if (x.how == standing::odd_count) {
        std::printf("%s,%d,,,,,,,\n", rule_names[r], x.subintervals);
        continue;
      }
      std::printf("%s,%d,%s,%s,%s,%s,%s,%s,%s\n", rule_names[r], x.subintervals, number(x.integral).c_str(),
                  number(x.heat).c_str(), number(x.error).c_str(), number(x.relative_error).c_str(),
                  x.order ? number(*x.order).c_str() : "", passes_word(x), x.at_floor ? "yes" : "no");
    }
  }
}

std::string joined(const std::vector<int>& counts) {
  std::vector<std::string> names;
  for (const int n : counts) names.push_back(std::to_string(n));
  return joined(names);
}

// "x is" or "x and y are"
std::string are(const std::vector<std::string>& names) {
  return joined(names) + (names.size() == 1 ? " is" : " are");
}

// Where the breakpoint lies at each count, when that changes along the list:
// "halfway between grid points at 100 subintervals and on a grid point at
// 200, 400 and 800".
std::string breakpoint_places(const program& p, const std::vector<int>& counts) {
  std::vector<std::pair<std::string, std::vector<int>>> places;
  for (const int n : counts) {
    const std::string place = breakpoint_place(p, n);
    auto found = std::find_if(places.begin(), places.end(), [&](const auto& e) { return e.first == place; });
    if (found == places.end()) {
      places.push_back({place, {n}});
    } else {
      found->second.push_back(n);
    }
  }
  if (places.size() < 2) return "";
  std::vector<std::string> parts;
  for (const auto& [place, at] : places) {
    std::string part = place + " at " + joined(at) + (at.size() == 1 && at[0] == 1 ? " subinterval" : " subintervals");
    if (place == "on a grid point") part += ", where the rounded grid time decides which piece that point takes";
    parts.push_back(part);
  }
  return joined(parts);
}

// What the orders say: the rules grouped by the order their last pairs
// agree on, the rules whose orders agree on none, and the counts left out.
std::vector<std::string> verdict(const program& p, const std::vector<std::array<rule_result, rule_count>>& rows,
                                 const std::vector<int>& counts, const exact_answer& exact) {
  std::map<int, std::vector<std::string>> by_order;
  std::vector<std::string> irregular;
  std::vector<std::string> too_few;
  std::map<std::vector<int>, std::vector<std::string>> at_floor;
  std::vector<int> wrong;
  for (std::size_t r = 0; r < rule_count; ++r) {
    const rule_verdict v = verdict_of(rows, r);
    if (v.order && order_name(*v.order) != nullptr) {
      by_order[*v.order].push_back(rule_names[r]);
    } else if (v.pairs >= 2) {
      irregular.push_back(rule_names[r]);
    } else {
      too_few.push_back(rule_names[r]);
    }
    if (!v.floor_counts.empty()) at_floor[v.floor_counts].push_back(rule_names[r]);
    for (const int n : v.wrong_counts) {
      if (std::find(wrong.begin(), wrong.end(), n) == wrong.end()) wrong.push_back(n);
    }
  }
  std::sort(wrong.begin(), wrong.end());

  std::vector<std::string> lines;
  std::string text = "i\u00b2 jumps by " + scientific(exact.jump, 4) + " at the breakpoint";
  const char* sep = ": ";
  for (const auto& [order, names] : by_order) {
    text += sep + are(names) + " " + order_name(order) + " order" + (sep[0] == ':' ? " here" : "");
    sep = "; ";
  }
  if (!irregular.empty()) {
    text += sep + std::string("the orders of ") + joined(irregular) + " are irregular";
    const std::string places = breakpoint_places(p, counts);
    text += places.empty() ? ", agreeing on no order within 0.25" : ": the breakpoint lies " + places;
    sep = "; ";
  }
  if (!too_few.empty()) text += sep + std::string("too few counts to tell the order of ") + joined(too_few);
  lines.push_back(text + ".");
  for (const auto& [floor_counts, names] : at_floor) {
    lines.push_back("At " + joined(floor_counts) + " subintervals the error of " + joined(names) +
                    " is within single-precision rounding (2^-24 sqrt(n) of the integral): the sums, not the rule, "
                    "set it there, and the verdict leaves those counts out.");
  }
  if (!wrong.empty()) {
    lines.push_back("At " + joined(wrong) + " subintervals the rounded step makes some of the program's loops miss "
                    "or add a pass: those values are not the rules' errors and are left out of every order and the "
                    "verdict.");
  }
  return lines;
}

void print_text(const program& p, const std::vector<std::array<rule_result, rule_count>>& rows,
                const std::vector<int>& counts, const exact_answer& exact) {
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
      if (x.how == standing::odd_count) {
        std::printf("  %-10s %8d  (not computed: with an odd count the program's sums would skip a point)\n",
                    rule_names[r], x.subintervals);
        continue;
      }
      char order[24] = "";
      if (x.order) std::snprintf(order, sizeof order, "%.2f", static_cast<double>(*x.order));
      std::string note;
      if (x.how == standing::wrong_passes) {
        note = "  (the " + std::string(x.loop) + " loop made " + std::to_string(x.passes) + " passes of " +
               std::to_string(x.passes_needed) + ": not the rule's error)";
      } else if (x.at_floor) {
        note = "  (single-precision floor)";
      }
      std::printf("  %-10s %8d  %-14s %-14s %-+14.3e %-+14.3e %s%s\n", rule_names[r], x.subintervals,
                  recout::render_free_form(x.integral).c_str(), recout::render_free_form(x.heat).c_str(),
                  static_cast<double>(x.error), static_cast<double>(x.relative_error), order, note.c_str());
    }
  }
  std::printf("\n");
  for (const std::string& line : verdict(p, rows, counts, exact)) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  return study::run_tool(argc, argv, "--subintervals", usage, [](const study::command_line& line) {
    const program& p = heat_program(line.program);
    const std::vector<int> counts = study::subinterval_counts(line, p);
    const exact_answer exact = exact_answer_of(p);
    const auto rows = study_rules(p, counts, exact);
    if (line.csv) {
      print_csv(rows);
    } else {
      print_text(p, rows, counts, exact);
    }
  });
}
