// transient-study: a transient program's rows against the exact response of
// the circuit, at the program's own step and finer ones.
//
//   transient-study N [--steps LIST] [--csv]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "csv.hpp"
#include "lists.hpp"
#include "orders.hpp"
#include "text.hpp"
#include "transient_study.hpp"

namespace {

using study::joined;
using study::order_name;
using study::stored;
using namespace transient::study;

constexpr const char* usage =
    "usage: transient-study N [--steps LIST] [--csv]\n"
    "       transient-study --help | --version\n"
    "  N     the transient program, 1 to 4\n"
    "  LIST  steps in seconds, separated by commas (default: the program's step h, h/2, h/4, h/8, h/16),\n"
    "        none longer than the program's interval, at most 10000000 passes each and 20000000 in all\n"
    "  --csv one line per printed row and step, for other programs\n";

std::string number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

std::string short_number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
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

worst worst_of(const program& p, const std::vector<row>& rows, int table) {
  worst w;
  for (const row& r : rows) {
    if (r.table != table) continue;
    const long double di = std::fabs(r.i - r.i_exact);
    const long double du = std::fabs(r.u - r.u_exact);
    if (r.time < p.t1) {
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

// The observed orders of U's worst error on one side of t1, pair by pair.
struct order_pair {
  float coarse;
  float fine;
  long double order;
  long double drop;  // the coarse error over the fine one
};

// "1.04, 10.78"
std::string orders_text(const std::vector<order_pair>& pairs) {
  std::string text;
  for (const order_pair& o : pairs) text += (text.empty() ? "" : ", ") + order_cell(o.order);
  return text;
}

// What U's orders on one side of t1 say. Pairs whose error grows (a
// negative order) are told apart; the others must agree on an order.
struct side_verdict {
  std::vector<order_pair> falling;  // the pairs whose error falls
  std::vector<order_pair> rising;   // the pairs whose error grows
  std::optional<int> order;
};

side_verdict verdict_of(const std::vector<order_pair>& pairs) {
  side_verdict v;
  std::vector<long double> orders;
  for (const order_pair& o : pairs) {
    (o.order < 0 ? v.rising : v.falling).push_back(o);
    if (o.order >= 0) orders.push_back(o.order);
  }
  v.order = study::agreed_order(orders);
  return v;
}

// When the source goes off at a step: a step after t1 (the last pass with
// the source on starts just before t1), at t1 itself (a pass starts there),
// or somewhere between.
enum class overrun { a_step, none, partial };

overrun overrun_at(const program& p, float step) {
  const long double fraction = source_overrun(p, step) / step;
  if (std::fabs(fraction - 1) <= 0.1L) return overrun::a_step;
  if (std::fabs(fraction) <= 0.01L) return overrun::none;
  return overrun::partial;
}

// "The source goes off a step after t1 at A, at t1 itself (within E s) at B
// and X s after t1 at C", or nothing when it goes off a step late at every
// step.
std::string overrun_text(const program& p, const std::vector<float>& steps) {
  std::vector<std::string> late;
  std::vector<std::string> at_t1;
  std::vector<std::string> partial;
  long double within = 0;
  for (const float step : steps) {
    switch (overrun_at(p, step)) {
      case overrun::a_step: late.push_back(short_number(step)); break;
      case overrun::none:
        at_t1.push_back(short_number(step));
        within = std::max(within, std::fabs(source_overrun(p, step)));
        break;
      case overrun::partial:
        partial.push_back(short_number(source_overrun(p, step)) + " s after t1 at " + short_number(step));
        break;
    }
  }
  if (at_t1.empty() && partial.empty()) return "";
  std::vector<std::string> parts;
  if (!late.empty()) parts.push_back("a step after t1 at " + joined(late) + " s");
  if (!at_t1.empty()) parts.push_back("at t1 itself (within " + short_number(within) + " s) at " + joined(at_t1) + " s");
  for (const std::string& each : partial) parts.push_back(each + " s");
  std::string text = "The source goes off ";
  for (std::size_t k = 0; k < parts.size(); ++k) text += (k > 0 ? "; " : "") + parts[k];
  return text + (at_t1.empty() ? "." : ": where it goes off at t1, its extra step disappears.");
}

// The pairs whose error drops far faster than any rule here: "from 5e-05
// to 2.5e-05 s the error drops 1760-fold".
std::string drops_text(const std::vector<order_pair>& pairs) {
  std::vector<std::string> notes;
  for (const order_pair& o : pairs) {
    if (o.order <= 3) continue;
    char fold[32];
    std::snprintf(fold, sizeof fold, o.drop >= 100 ? "%.0f" : "%.3g", static_cast<double>(o.drop));
    notes.push_back("from " + short_number(o.coarse) + " to " + short_number(o.fine) + " s the error drops " + fold +
                    "-fold");
  }
  return notes.empty() ? "" : "; " + joined(notes);
}

void print_verdict(const program& p, const std::vector<float>& steps, const std::vector<order_pair>& before_pairs,
                   const std::vector<order_pair>& after_pairs) {
  const side_verdict before = verdict_of(before_pairs);
  const side_verdict after = verdict_of(after_pairs);
  const std::string overruns = overrun_text(p, steps);
  std::printf("\n");
  if (before.order && order_name(*before.order) != nullptr) {
    std::printf("Before t1 the %s rule is %s order (U: %s).\n", p.rule, order_name(*before.order),
                orders_text(before.falling).c_str());
  } else if (before.falling.size() >= 2) {
    std::printf("Before t1 the orders of U are irregular (%s).\n", orders_text(before.falling).c_str());
  } else {
    std::printf("Before t1 too few steps show U's error falling to tell an order.\n");
  }
  if (after.order && order_name(*after.order) != nullptr) {
    if (overruns.empty()) {
      std::printf("After t1 the source's extra step dominates: %s order (U: %s).\n", order_name(*after.order),
                  orders_text(after.falling).c_str());
    } else {
      std::printf("After t1 U's error is %s order (U: %s).\n", order_name(*after.order),
                  orders_text(after.falling).c_str());
    }
  } else if (after.falling.size() >= 2) {
    std::printf("After t1 the orders of U are irregular (%s%s).\n", orders_text(after.falling).c_str(),
                drops_text(after.falling).c_str());
  } else {
    std::printf("After t1 too few steps show U's error falling to tell an order.\n");
  }
  if (!overruns.empty()) std::printf("%s\n", overruns.c_str());
  // An error that grows after t1 where the extra step comes back is the
  // step's; every other growth is single-precision rounding's.
  std::vector<order_pair> returning;
  std::vector<order_pair> after_rising;
  for (const order_pair& o : after.rising) {
    const bool back = overrun_at(p, o.fine) == overrun::a_step && overrun_at(p, o.coarse) != overrun::a_step;
    (back ? returning : after_rising).push_back(o);
  }
  if (!returning.empty()) {
    std::vector<std::string> at;
    for (const order_pair& o : returning) at.push_back(short_number(o.fine));
    std::printf("At %s s the extra step comes back, and U's error after t1 grows with it (U: %s).\n",
                joined(at).c_str(), orders_text(returning).c_str());
  }
  if (!before.rising.empty() || !after_rising.empty()) {
    std::vector<std::string> where;
    if (!before.rising.empty()) where.push_back(orders_text(before.rising) + " before t1");
    if (!after_rising.empty()) where.push_back(orders_text(after_rising) + " after it");
    std::printf("Where the errors grow again as the step shrinks (U: %s), the single-precision time and state, not "
                "the rule, set them.\n",
                joined(where).c_str());
  }
}

void print_text(const program& p, const std::vector<float>& steps, const std::vector<std::vector<row>>& all) {
  std::printf("%s: the %s rule against the exact response (source off at t1 = %s s)\n", p.name, p.rule,
              stored(p.t1).c_str());
  std::printf("worst |error| of I and of U per table and step, before and after t1, each with its observed order\n\n");
  std::printf("  %-14s %5s %5s  %-10s %5s  %-10s %5s  %-10s %5s  %-10s %5s\n", "step", "table", "rows", "I before",
              "order", "I after", "order", "U before", "order", "U after", "order");
  const int tables = std::any_of(all[0].begin(), all[0].end(), [](const row& r) { return r.table == 2; }) ? 2 : 1;
  std::vector<order_pair> before_pairs;
  std::vector<order_pair> after_pairs;
  auto take = [](std::vector<order_pair>& pairs, const std::optional<long double>& o, long double coarse_error,
                 long double fine_error, float coarse, float fine) {
    if (o) pairs.push_back({coarse, fine, *o, coarse_error / fine_error});
  };
  for (int table = 1; table <= tables; ++table) {
    std::optional<worst> previous;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const worst w = worst_of(p, all[k], table);
      const auto rows = std::count_if(all[k].begin(), all[k].end(), [&](const row& r) { return r.table == table; });
      std::optional<long double> oi_b, oi_a, ou_b, ou_a;
      if (previous) {
        oi_b = order(previous->i_before, w.i_before, steps[k - 1], steps[k]);
        oi_a = order(previous->i_after, w.i_after, steps[k - 1], steps[k]);
        ou_b = order(previous->u_before, w.u_before, steps[k - 1], steps[k]);
        ou_a = order(previous->u_after, w.u_after, steps[k - 1], steps[k]);
        take(before_pairs, ou_b, previous->u_before, w.u_before, steps[k - 1], steps[k]);
        take(after_pairs, ou_a, previous->u_after, w.u_after, steps[k - 1], steps[k]);
      }
      std::printf("  %-14.8g %5d %5ld  %-10s %5s  %-10s %5s  %-10s %5s  %-10s %5s\n", static_cast<double>(steps[k]), table,
                  static_cast<long>(rows), cell(w.i_before, w.any_before).c_str(), order_cell(oi_b).c_str(),
                  cell(w.i_after, w.any_after).c_str(), order_cell(oi_a).c_str(),
                  cell(w.u_before, w.any_before).c_str(), order_cell(ou_b).c_str(),
                  cell(w.u_after, w.any_after).c_str(), order_cell(ou_a).c_str());
      previous = w;
    }
  }
  print_verdict(p, steps, before_pairs, after_pairs);
}

void print_csv(const std::vector<float>& steps, const std::vector<std::vector<row>>& all) {
  std::printf("%s\n", study::transient_csv_header.data());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    for (const row& r : all[k]) {
      std::printf("%s,%d,%d,%s,%s,%s,%s,%s\n", number(steps[k]).c_str(), r.table, r.index, number(r.time).c_str(),
                  number(r.i).c_str(), number(r.u).c_str(), number(r.i_exact).c_str(), number(r.u_exact).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return study::run_tool(argc, argv, "--steps", usage, [](const study::command_line& line) {
    const program& p = transient_program(line.program);
    const std::vector<float> steps = study::study_steps(line, p);
    std::vector<std::vector<row>> all;
    for (const float step : steps) all.push_back(study_rows(p, step));
    if (line.csv) {
      print_csv(steps, all);
    } else {
      print_text(p, steps, all);
    }
  });
}
