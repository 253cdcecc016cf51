// transient-study: a transient program's rows against the exact response of
// the circuit, at the program's own step and finer ones.
//
//   transient-study N [--steps LIST] [--csv]
#include <recout/printable.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "command_line.hpp"
#include "transient_study.hpp"

namespace {

using namespace transient::study;

constexpr const char* usage =
    "usage: transient-study N [--steps LIST] [--csv]\n"
    "  N     the transient program, 1 to 4\n"
    "  LIST  steps in seconds, separated by commas (default: the program's step h, h/2, h/4, h/8, h/16)\n"
    "  --csv one line per printed row and step, for other programs\n";

constexpr long long max_passes = 10'000'000;

std::vector<float> steps_of(const study::command_line& line, const program& p) {
  if (!line.list_given) return {p.h, p.h / 2, p.h / 4, p.h / 8, p.h / 16};
  std::vector<float> steps;
  for (const std::string& item : line.list) {
    const auto step = static_cast<float>(study::positive_number(item));
    if (!(step > 0)) {
      study::refuse("transient-study", "a step must be a positive number of seconds, not \"" +
                                           recout::printable(item) + "\"");
    }
    if (passes_at(step) > max_passes) {
      study::refuse("transient-study", "the step " + item + " would make more than 10000000 passes");
    }
    steps.push_back(step);
  }
  return steps;
}

std::string number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

// The worst errors of one table at one step, before and after t1.
struct worst {
  long double i_before = 0;
  long double i_after = 0;
  long double u_before = 0;
  long double u_after = 0;
  bool any_before = false;
  bool any_after = false;
};

worst worst_of(const std::vector<row>& rows, int table) {
  worst w;
  for (const row& r : rows) {
    if (r.table != table) continue;
    const long double di = std::fabs(r.i - r.i_exact);
    const long double du = std::fabs(r.u - r.u_exact);
    if (r.time < t1_exact) {
      w.i_before = std::max(w.i_before, di);
      w.u_before = std::max(w.u_before, du);
      w.any_before = true;
    } else {
      w.i_after = std::max(w.i_after, di);
      w.u_after = std::max(w.u_after, du);
      w.any_after = true;
    }
  }
  return w;
}

std::optional<long double> order(long double before, long double now, float step_before, float step_now) {
  if (before <= 0 || now <= 0) return std::nullopt;
  return std::log(before / now) / std::log(static_cast<long double>(step_before) / step_now);
}

std::string cell(long double value, bool present) {
  char text[32] = "-";
  if (present) std::snprintf(text, sizeof text, "%.3e", static_cast<double>(value));
  return text;
}

std::string order_cell(const std::optional<long double>& o) {
  char text[16] = "";
  if (o) std::snprintf(text, sizeof text, "%.2f", static_cast<double>(*o));
  return text;
}

const char* order_word(long double o) {
  if (std::fabs(o - 1) < 0.4) return "first";
  if (std::fabs(o - 2) < 0.4) return "second";
  return nullptr;
}

void print_text(const program& p, const std::vector<float>& steps, const std::vector<std::vector<row>>& all) {
  std::printf("%s: the %s rule against the exact response (source off at t1 = 0.01 s)\n", p.name, p.rule);
  std::printf("worst |error| of I and of U per table and step, before and after t1, each with its observed order\n\n");
  std::printf("  %-14s %5s %5s  %-10s %5s  %-10s %5s  %-10s %5s  %-10s %5s\n", "step", "table", "rows", "I before",
              "order", "I after", "order", "U before", "order", "U after", "order");
  const int tables = std::any_of(all[0].begin(), all[0].end(), [](const row& r) { return r.table == 2; }) ? 2 : 1;
  // The orders of U, where the error falls at a rate a rule can have: below
  // the finest steps single-precision rounding takes over, and a switch
  // that moves by a step can make one pair jump.
  long double before_sum = 0;
  long double after_sum = 0;
  int before_count = 0;
  int after_count = 0;
  bool rising = false;
  auto take = [&](const std::optional<long double>& o, long double& sum, int& count) {
    if (!o) return;
    if (*o < 0) rising = true;
    if (*o >= 0.5 && *o <= 3) {
      sum += *o;
      ++count;
    }
  };
  for (int table = 1; table <= tables; ++table) {
    std::optional<worst> previous;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const worst w = worst_of(all[k], table);
      const auto rows = std::count_if(all[k].begin(), all[k].end(), [&](const row& r) { return r.table == table; });
      std::optional<long double> oi_b, oi_a, ou_b, ou_a;
      if (previous) {
        oi_b = order(previous->i_before, w.i_before, steps[k - 1], steps[k]);
        oi_a = order(previous->i_after, w.i_after, steps[k - 1], steps[k]);
        ou_b = order(previous->u_before, w.u_before, steps[k - 1], steps[k]);
        ou_a = order(previous->u_after, w.u_after, steps[k - 1], steps[k]);
        take(ou_b, before_sum, before_count);
        take(ou_a, after_sum, after_count);
      }
      std::printf("  %-14.8g %5d %5ld  %-10s %5s  %-10s %5s  %-10s %5s  %-10s %5s\n", static_cast<double>(steps[k]), table,
                  static_cast<long>(rows), cell(w.i_before, w.any_before).c_str(), order_cell(oi_b).c_str(),
                  cell(w.i_after, w.any_after).c_str(), order_cell(oi_a).c_str(),
                  cell(w.u_before, w.any_before).c_str(), order_cell(ou_b).c_str(),
                  cell(w.u_after, w.any_after).c_str(), order_cell(ou_a).c_str());
      previous = w;
    }
  }
  if (before_count == 0 || after_count == 0) {
    if (rising) std::printf("\nThe errors do not fall with the step: single-precision rounding sets them.\n");
    return;
  }
  const char* before = order_word(before_sum / before_count);
  const char* after = order_word(after_sum / after_count);
  std::printf("\n");
  if (before != nullptr && after != nullptr && std::string(before) == "second" && std::string(after) == "first") {
    std::printf("Before t1 the %s rule is second order; after t1 the source's extra step dominates: first order.\n",
                p.rule);
  } else if (before != nullptr && after != nullptr && std::string(before) == "first" && std::string(after) == "first") {
    std::printf("The %s rule is first order before t1, and after t1 the source's extra step is first order too.\n",
                p.rule);
  } else {
    std::printf("The observed order of U is %.2f before t1 and %.2f after it.\n",
                static_cast<double>(before_sum / before_count), static_cast<double>(after_sum / after_count));
  }
  if (rising) {
    std::printf("At the finest steps the errors grow again: the single-precision time and state, not the rule, "
                "set them there.\n");
  }
}

void print_csv(const std::vector<float>& steps, const std::vector<std::vector<row>>& all) {
  std::printf("step,table,row,t,i,u,i_exact,u_exact\n");
  for (std::size_t k = 0; k < steps.size(); ++k) {
    for (const row& r : all[k]) {
      std::printf("%s,%d,%d,%s,%s,%s,%s,%s\n", number(steps[k]).c_str(), r.table, r.index, number(r.time).c_str(),
                  number(r.i).c_str(), number(r.u).c_str(), number(r.i_exact).c_str(), number(r.u_exact).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const study::command_line line = study::read_command_line(argc, argv, "--steps", usage);
  const program& p = transient_program(line.program);
  const std::vector<float> steps = steps_of(line, p);
  std::vector<std::vector<row>> all;
  for (const float step : steps) all.push_back(study_rows(p, step));
  if (line.csv) {
    print_csv(steps, all);
  } else {
    print_text(p, steps, all);
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
