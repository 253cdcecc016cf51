// What a transient study's numbers say, in sentences: the stability limit
// and the steps beyond it, the order of U's error before and after t1
// between stable steps above the floor, where the source goes off, and the
// floor itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "bounds.hpp"
#include "faults.hpp"
#include "orders.hpp"
#include "text.hpp"
#include "transient_study.hpp"

namespace transient::study {
namespace {

using ::study::joined;
using ::study::order_name;
using ::study::order_text;

std::string short_number(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
  return text;
}

std::string sci(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3e", static_cast<double>(value));
  return text;
}

// The observed order of U's worst error on one side of t1 between two
// steps, the first of the list first. A list may run either way: the
// sentences name a pair by its longer and its shorter step.
struct order_pair {
  float coarse;
  float fine;
  long double order;
  long double drop;  // the coarse error over the fine one
  bool at_floor;     // either end's error lies within its floor
  int table;         // 2 for transient2's second table

  float longer() const { return std::max(coarse, fine); }
  float shorter() const { return std::min(coarse, fine); }
  // The error at the longer step over that at the shorter.
  long double fold() const { return coarse > fine ? drop : 1 / drop; }
};

// Whether the pairs come from both of transient2's tables, so that each
// must be named with its own.
bool both_tables(const std::vector<order_pair>& pairs) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const order_pair& o) { return o.table != pairs.front().table; });
}

// The entries of the pairs, joined by commas (or as a list, "a, b and c",
// where `as_list`), each table's apart where they come from both: "a, b in
// the first table, and c in the second".
template <class Entry>
std::string by_table(const std::vector<order_pair>& pairs, Entry entry, bool as_list) {
  auto join = [&](const std::vector<std::string>& items) {
    if (as_list) return joined(items);
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  };
  if (!both_tables(pairs)) {
    std::vector<std::string> items;
    for (const order_pair& o : pairs) items.push_back(entry(o));
    return join(items);
  }
  std::vector<std::string> groups;
  for (int table = 1; table <= 2; ++table) {
    std::vector<std::string> items;
    for (const order_pair& o : pairs) {
      if (o.table == table) items.push_back(entry(o));
    }
    if (!items.empty()) groups.push_back(join(items) + (table == 1 ? " in the first table" : " in the second"));
  }
  return groups[0] + ", and " + groups[1];
}

// "1.04, 10.78"
std::string orders_text(const std::vector<order_pair>& pairs) {
  return by_table(pairs, [](const order_pair& o) { return order_text(o.order); }, false);
}

// The steps as the sentences name them: with as many significant digits as
// the list needs to tell its steps apart, three at least ("0.000268 and
// 0.0002681 s").
class step_names {
 public:
  explicit step_names(const std::vector<step_run>& runs) {
    auto name = [](float step, int digits) {
      char text[40];
      std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(step));
      return std::string(text);
    };
    // Nine digits tell any two floats apart.
    for (; digits_ < 9; ++digits_) {
      std::map<std::string, float> seen;
      bool apart = true;
      for (const step_run& run : runs) {
        const auto [at, fresh] = seen.emplace(name(run.step, digits_), run.step);
        if (!fresh && at->second != run.step) apart = false;
      }
      if (apart) break;
    }
  }

  std::string operator()(float step) const {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits_, static_cast<double>(step));
    return text;
  }

  // "0.0001, 5e-05 and 2.5e-05 s"
  std::string list(const std::vector<float>& steps) const {
    std::vector<std::string> names;
    for (const float s : steps) names.push_back((*this)(s));
    return joined(names) + " s";
  }

 private:
  int digits_ = 3;
};

// What U's orders on one side of t1 say. Pairs at the floor are left out;
// of the others, those whose error grows (a negative order) are told
// apart, and the rest must agree on an order.
struct side_verdict {
  std::vector<order_pair> falling;  // the pairs whose error falls, above the floor
  std::vector<order_pair> rising;   // the pairs whose error grows, above the floor
  std::vector<float> floor_steps;   // the steps whose error lies within the floor
  std::optional<int> order;
};

// When the source goes off at a step: a step after t1 (the last pass with
// the source on starts just before t1), at t1 itself (a pass starts there),
// or somewhere between.
enum class overrun { a_step, none, partial };

overrun overrun_at(const step_run& run) {
  const long double fraction = run.overrun / run.step;
  if (std::fabs(fraction - 1) <= 0.1L) return overrun::a_step;
  if (std::fabs(fraction) <= 0.01L) return overrun::none;
  return overrun::partial;
}

// "The source goes off a step after t1 at A, at t1 itself (within E s) at B
// and X s after t1 at C", or nothing when it goes off a step late at every
// step.
std::string overrun_text(const std::vector<const step_run*>& runs, const step_names& name) {
  std::vector<std::string> late;
  std::vector<std::string> at_t1;
  std::vector<std::string> partial;
  long double within = 0;
  for (const step_run* run : runs) {
    switch (overrun_at(*run)) {
      case overrun::a_step: late.push_back(name(run->step)); break;
      case overrun::none:
        at_t1.push_back(name(run->step));
        within = std::max(within, std::fabs(run->overrun));
        break;
      case overrun::partial:
        partial.push_back(run->overrun < 0 ? short_number(-run->overrun) + " s before t1 at " + name(run->step)
                                           : short_number(run->overrun) + " s after t1 at " + name(run->step));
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
std::string drops_text(const std::vector<order_pair>& pairs, const step_names& name) {
  std::vector<std::string> notes;
  const bool tables = both_tables(pairs);
  for (const order_pair& o : pairs) {
    if (o.order <= 3 || o.fold() <= 1) continue;
    char fold[48];
    std::snprintf(fold, sizeof fold, o.fold() >= 100 && o.fold() < 1e6 ? "%.0f" : "%.3g", static_cast<double>(o.fold()));
    notes.push_back("from " + name(o.longer()) + " to " + name(o.shorter()) + " s the error drops " + fold + "-fold" +
                    (!tables ? "" : o.table == 1 ? " in the first table" : " in the second"));
  }
  return notes.empty() ? "" : "; " + joined(notes);
}

// The pairs of each side, table by table, between the stable steps in the
// order of the list.
struct pairs_of_sides {
  std::vector<order_pair> before;
  std::vector<order_pair> after;
};

pairs_of_sides pairs_of(const program& p, const std::vector<step_run>& runs) {
  pairs_of_sides sides;
  const bool two_tables = std::any_of(runs.begin(), runs.end(), [](const step_run& r) {
    return std::any_of(r.rows.begin(), r.rows.end(), [](const row& x) { return x.table == 2; });
  });
  const std::vector<const step_run*> ordered = ordered_runs(p, runs);
  for (int table = 1; table <= (two_tables ? 2 : 1); ++table) {
    const step_run* previous = nullptr;
    worst before_worst;
    for (const step_run* each : ordered) {
      const step_run& run = *each;
      const worst w = worst_of(p, run, table);
      if (previous != nullptr) {
        auto take = [&](std::vector<order_pair>& pairs, long double coarse, long double fine, bool any, bool any_fine,
                        bool floor) {
          if (!any || !any_fine) return;
          const std::optional<long double> order = observed_order(coarse, fine, previous->step, run.step);
          if (order) pairs.push_back({previous->step, run.step, *order, coarse / fine, floor, table});
        };
        take(sides.before, before_worst.u_before, w.u_before, before_worst.any_before, w.any_before,
             at_floor(*previous, table, false, before_worst) || at_floor(run, table, false, w));
        take(sides.after, before_worst.u_after, w.u_after, before_worst.any_after, w.any_after,
             at_floor(*previous, table, true, before_worst) || at_floor(run, table, true, w));
      }
      previous = &run;
      before_worst = w;
    }
  }
  return sides;
}

// The steps that form orders whose U error on one side lies at the floor.
std::vector<float> floor_steps(const program& p, const std::vector<step_run>& runs, bool after) {
  std::vector<float> steps;
  for (const step_run* each : ordered_runs(p, runs)) {
    const step_run& run = *each;
    bool within_floor = false;
    for (int table = 1; table <= 2; ++table) {
      if (at_floor(run, table, after, worst_of(p, run, table))) within_floor = true;
    }
    if (within_floor) steps.push_back(run.step);
  }
  return steps;
}

side_verdict verdict_of(const std::vector<order_pair>& pairs, std::vector<float> at_floor) {
  side_verdict v;
  for (const order_pair& o : pairs) {
    if (o.at_floor) continue;
    // An order that prints as 0.00 is no growth.
    (::study::grows(o.order) ? v.rising : v.falling).push_back(o);
  }
  // The last orders are those of the shortest steps, whichever way the
  // list runs.
  std::vector<order_pair> by_size = v.falling;
  std::stable_sort(by_size.begin(), by_size.end(),
                   [](const order_pair& a, const order_pair& b) { return a.shorter() > b.shorter(); });
  std::vector<long double> orders;
  for (const order_pair& o : by_size) orders.push_back(o.order);
  v.floor_steps = std::move(at_floor);
  v.order = ::study::agreed_order(orders);
  return v;
}

// " down to 2e-05 s; below that the single-precision floor", where the
// floor begins below the verdict's finest step.
std::string floor_end(const side_verdict& v, const char* floor, const step_names& name) {
  if (v.floor_steps.empty() || v.falling.empty()) return "";
  float finest = v.falling.front().shorter();
  for (const order_pair& o : v.falling) finest = std::min(finest, o.shorter());
  if (*std::max_element(v.floor_steps.begin(), v.floor_steps.end()) >= finest) return "";
  return " down to " + name(finest) + " s; below that the " + floor;
}

// "; at 0.0001 s, near the stability limit, the order is not yet the
// rule's", for pairs whose longer step lies above half the limit.
std::string near_limit(const side_verdict& v, long double limit, const step_names& name) {
  std::vector<float> near;
  for (const order_pair& o : v.falling) {
    const float step = o.longer();
    if (step > limit / 2 && step <= limit && std::find(near.begin(), near.end(), step) == near.end()) {
      near.push_back(step);
    }
  }
  if (near.empty()) return "";
  return "; at " + name.list(near) + ", above half the stability limit, the order" +
         (near.size() == 1 ? " is" : "s are") + " not yet the asymptotic one";
}

}  // namespace

std::vector<std::string> verdict_lines(const program& p, const std::vector<step_run>& runs) {
  std::vector<std::string> lines;
  const step_names name(runs);
  const arithmetic how = runs.empty() ? arithmetic::program : runs[0].how;
  const char* floor = how == arithmetic::program ? "single-precision floor" : "extended type's floor";
  const matrix m = matrix_of(p, how);
  const long double limit = stability_limit(p.stability, m);
  const auto lambda = eigenvalues(m);
  const std::string r = p.stability == polynomial::two_stage ? "1 + z + z\u00b2/2" : "1 + z + z\u00b2";
  std::string eigen;
  if (lambda[0].imag() == 0) {
    eigen = sci(lambda[0].real()) + " and " + sci(lambda[1].real()) + " 1/s";
  } else {
    eigen = sci(lambda[0].real()) + " \u00b1 " + sci(std::fabs(lambda[0].imag())) + "i 1/s";
  }
  lines.push_back("The " + std::string(p.rule) + " rule is stable for this circuit up to h = " + sci(limit) +
                  " s: the largest step with |R(h\u03bb)| <= 1, R(z) = " + r + ", for its eigenvalues \u03bb = " + eigen +
                  ".");

  std::vector<float> unstable;
  std::vector<std::string> what;  // of each unstable step, "the state left the bound at 0.0026 s"
  std::vector<float> above_but_stable;
  std::vector<float> steps;
  std::vector<const step_run*> stable;
  std::map<float, const step_run*> by_step;
  for (const step_run& run : runs) {
    by_step[run.step] = &run;
    if (!run.unstable) {
      steps.push_back(run.step);
      stable.push_back(&run);
    }
    if (run.unstable) {
      unstable.push_back(run.step);
      what.push_back("at " + name(run.step) + " s " +
                     (run.faulted ? std::string("the arithmetic faulted (") + ::study::fault_name(run.fault) + ")"
                                  : std::string("the state left the bound")) +
                     " at t = " + short_number(run.left_at) + " s");
    } else if (run.step > limit) {
      above_but_stable.push_back(run.step);
    }
  }
  if (!unstable.empty()) {
    std::vector<float> above;
    for (const float s : unstable) {
      if (s > limit) above.push_back(s);
    }
    std::string text = "Unstable at " + name.list(unstable);
    if (above.size() == unstable.size()) {
      text += ", above the limit";
    } else if (!above.empty()) {
      text += " (" + name.list(above) + " above the limit)";
    }
    text += " (the bound: " + std::to_string(static_cast<int>(::study::unstable_factor)) +
            " times the exact response's peak): " + joined(what) + "; those steps are left out of every order.";
    lines.push_back(text);
  }
  if (!above_but_stable.empty()) {
    lines.push_back("At " + name.list(above_but_stable) + " the step lies above the limit, but the state stays within " +
                    "the bound over the interval: its errors are shown, but no order is formed with " +
                    (above_but_stable.size() == 1 ? "it" : "them") +
                    ", since there the rule magnifies a mode at every step and the error follows no power of the step.");
  }

  const pairs_of_sides sides = pairs_of(p, runs);
  const side_verdict before = verdict_of(sides.before, floor_steps(p, runs, false));
  const side_verdict after = verdict_of(sides.after, floor_steps(p, runs, true));
  const std::string overruns = overrun_text(stable, name);
  if (before.order) {
    lines.push_back("Before t1 the " + std::string(p.rule) + " rule is " + order_name(*before.order) + " order (U: " +
                    orders_text(before.falling) + ")" + floor_end(before, floor, name) + near_limit(before, limit, name) + ".");
  } else if (before.falling.size() >= 2) {
    lines.push_back("Before t1 the orders of U are irregular (" + orders_text(before.falling) + ")" +
                    near_limit(before, limit, name) + ".");
  } else {
    lines.push_back("Before t1 too few steps show U's error falling above the floor to tell an order.");
  }
  if (after.order) {
    lines.push_back((overruns.empty() ? "After t1 the source's extra step dominates: "
                                      : "After t1 U's error is ") +
                    std::string(order_name(*after.order)) + " order (U: " + orders_text(after.falling) + ")" +
                    floor_end(after, floor, name) + ".");
  } else if (after.falling.size() >= 2) {
    lines.push_back("After t1 the orders of U are irregular (" + orders_text(after.falling) + drops_text(after.falling, name) +
                    ").");
  } else {
    lines.push_back("After t1 too few steps show U's error falling above the floor to tell an order.");
  }
  if (!overruns.empty()) lines.push_back(overruns);
  // An error that grows after t1 where the extra step comes back is the
  // step's.
  std::vector<order_pair> returning;
  std::vector<order_pair> growing_after;
  for (const order_pair& o : after.rising) {
    const bool back = overrun_at(*by_step.at(o.shorter())) == overrun::a_step &&
                      overrun_at(*by_step.at(o.longer())) != overrun::a_step;
    (back ? returning : growing_after).push_back(o);
  }
  if (!returning.empty()) {
    // Each step once, though both of transient2's tables may show it.
    std::vector<float> at;
    for (const order_pair& o : returning) {
      if (std::find(at.begin(), at.end(), o.shorter()) == at.end()) at.push_back(o.shorter());
    }
    lines.push_back("At " + name.list(at) + " the extra step comes back, and U's error after t1 grows with it (U: " +
                    orders_text(returning) + ").");
  }
  // Each side of t1 apart: a pair of steps may show a growing error on
  // both, each with its own order.
  auto growing_line = [&](const std::vector<order_pair>& pairs, const char* side) {
    if (pairs.empty()) return;
    const std::string between = by_table(
        pairs,
        [&](const order_pair& o) {
          return "from " + name(o.longer()) + " to " + name(o.shorter()) + " s (" + order_text(o.order) + ")";
        },
        true);
    lines.push_back(std::string(side) + " U's error grows as the step shrinks " + between + ", above the floor.");
  };
  growing_line(before.rising, "Before t1");
  growing_line(growing_after, "After t1");
  // The steps at the floor, side by side. After t1 a step whose rule's own
  // run could not switch the source off at the program's pass is judged by
  // the floor's estimate alone, and said to be.
  std::vector<float> estimated;
  std::vector<float> measured_after;
  for (const float step : after.floor_steps) {
    const step_run& run = *by_step.at(step);
    (run.rule_own && !run.rule_own_alike ? estimated : measured_after).push_back(step);
  }
  const std::string estimate =
      how == arithmetic::program
          ? "|U'| times the lag of the time accumulated in single precision, plus 2^-24 sqrt(n) |U|"
          : "the extended type's unit roundoff times sqrt(n) |U|";
  const std::string why =
      how == arithmetic::program
          ? ": it departs by more than a quarter from the same rule's error in the extended type, with the source "
            "switched off at the same pass (the last columns estimate that floor: " + estimate +
                "); the verdict leaves those steps out there."
          : ": it lies within the estimate of that floor in the last columns (" + estimate +
                "); the verdict leaves those steps out there.";
  const std::string who = how == arithmetic::program ? "the single-precision time and state, not the rule, set"
                                                     : "the extended type's rounding sets";
  auto floor_line = [&](const std::vector<float>& at, const char* side) {
    lines.push_back("At " + name.list(at) + " " + who + " U's error" + side + why);
  };
  if (!before.floor_steps.empty() && before.floor_steps == measured_after) {
    floor_line(before.floor_steps, "");
  } else {
    if (!before.floor_steps.empty()) floor_line(before.floor_steps, " before t1");
    if (!measured_after.empty()) floor_line(measured_after, " after t1");
  }
  if (!estimated.empty()) {
    lines.push_back("At " + name.list(estimated) + " U's error after t1 lies within the estimate of its floor in the " +
                    "last columns (" + estimate + "), which alone judges it there: no single-precision t1 lets the " +
                    "rule's own run in the extended type switch the source off at the program's pass; the verdict " +
                    "leaves those steps out there.");
  }
  return lines;
}

}  // namespace transient::study
