#include "heat_study.hpp"

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "faults.hpp"
#include "orders.hpp"
#include "text.hpp"

namespace heatquad::study {
namespace {

using decimal = boost::multiprecision::cpp_dec_float_50;

}  // namespace

// Numerator and denominator are each converted to a 50-digit decimal before the division. That
// leaves far more digits than a long double holds, so the last conversion decides the rounding.
long double approximate(const rational& value) {
  const decimal d = decimal(boost::multiprecision::numerator(value)) / decimal(boost::multiprecision::denominator(value));
  return d.convert_to<long double>();
}

std::string scientific(const rational& value, int digits) {
  const decimal d = decimal(boost::multiprecision::numerator(value)) / decimal(boost::multiprecision::denominator(value));
  // In scientific format the precision counts the digits after the point, hence one less: 4
  // significant digits ask for 3 decimals, as in 1.234e+00.
  return d.str(digits - 1, std::ios_base::scientific);
}

exact_answer exact_answer_of(const program& p) {
  exact_answer a;
  const rational start = exact_value(p.t_start);
  const rational end = exact_value(p.t_end);
  const rational at_break = exact_value(p.t_break);
  // Split at the breakpoint because the Newton-Cotes rule is exact for a polynomial, not across a
  // change of piece. Each piece is integrated up to the breakpoint itself, so which of them owns
  // that single point makes no difference.
  a.integral = integral_of_square(p.current_early, start, at_break) + integral_of_square(p.current_late, at_break, end);
  a.heat = exact_value(p.resistance) * a.integral;
  a.early_at_break = p.current_early(exact(at_break)).value();
  a.late_at_break = p.current_late(exact(at_break)).value();
  // The jump is in the square of the current, which is what the rules integrate: from 2 to 3 it is
  // 9 - 4 = 5. It is zero also where the current only changes sign.
  a.jump = a.late_at_break * a.late_at_break - a.early_at_break * a.early_at_break;
  return a;
}

// The relative error that rounding alone may leave: one unit roundoff, grown by the square root of
// the number of terms. In the program's arithmetic 100 subintervals give 10 * 2^-24, about 6e-7.
long double floor_of(int subintervals, arithmetic how) {
  const long double unit =
      how == arithmetic::program ? std::ldexp(1.0L, -24) : std::numeric_limits<extended>::epsilon() / 2;
  return unit * std::sqrt(static_cast<long double>(subintervals));
}

namespace {

struct loop_need {
  const char* loop;
  std::int32_t passes;
  std::int32_t needed;
};

// The loops each rule takes on n subintervals, with the passes it needs of
// them: the rectangles one loop of n, the trapezoids the n - 1 inner points,
// Simpson's rule the n / 2 odd and n / 2 - 1 even points.
std::vector<loop_need> loops_of_rule(std::size_t rule, const passes& made, std::int32_t n) {
  switch (rule) {
    case 0: return {{"left", made.left, n}};
    case 1: return {{"right", made.right, n}};
    case 2: return {{"central", made.central, n}};
    case 3: return {{"inner", made.inner, n - 1}};
    // For n = 10 this asks for 5 odd and 4 even passes; for n = 2 the even loop needs none. An odd
    // n does not get here, as study_rules sets it aside first.
    default: return {{"odd", made.odd, n / 2}, {"even", made.even, n / 2 - 1}};
  }
}

// The five integrals and heats at one count, and the passes the loops made.
struct computed {
  std::array<long double, rule_count> integrals{};
  std::array<long double, rule_count> heats{};
  passes made{};
  // Empty unless the arithmetic faulted. When the program's arithmetic faults during the
  // integration, the integrals and heats keep their zeros, so this must be looked at before them.
  std::optional<recout::fault> fault;
};

template <class Q>
void take(computed& c, const basic_grid<Q>& g, const basic_integrals<Q>& in) {
  const auto integrals = in.in_order();
  const auto heats = heats_of(g, in).in_order();
  std::copy(integrals.begin(), integrals.end(), c.integrals.begin());
  std::copy(heats.begin(), heats.end(), c.heats.begin());
}

std::int64_t samples_of(const passes& made) {
  return std::int64_t{made.left} + made.right + made.central + made.inner + made.odd + made.even;
}

template <class Q>
basic_grid<Q> grid_of(const program& p, int n) {
  return make_grid<Q>(p.resistance, p.t_start, p.t_end, static_cast<float>(n));
}

// The passes the program's loops make on its grid of n subintervals, or the
// fault where forming the grid or counting a loop's passes faults (a step
// beyond single precision, or one that rounds to zero): the program stops
// there before its first sample.
std::optional<recout::fault> program_passes(const program& p, int n, passes& made) {
  try {
    const ::study::faults_thrown thrown;
    made = passes_of(grid_of<real>(p, n));
  } catch (const ::study::arithmetic_fault& f) {
    made = {};
    return f.kind;
  }
  return std::nullopt;
}

computed compute(const program& p, int n, arithmetic how, ::study::progress& meter) {
  computed c;
  if (how == arithmetic::program) {
    c.fault = program_passes(p, n, c.made);
    if (c.fault) return c;
    try {
      const ::study::faults_thrown thrown;
      const grid g = grid_of<real>(p, n);
      take(c, g, p.integrate(g, meter));
    } catch (const ::study::arithmetic_fault& f) {
      c.fault = f.kind;
    }
    return c;
  }
  const basic_grid<extended> g = grid_of<extended>(p, n);
  c.made = passes_of(g);
  take(c, g, p.integrate_ideal(g, meter));
  // The extended type has no fault: a value that is not finite is one, an
  // integral's or a heat's.
  for (const auto& values : {c.integrals, c.heats}) {
    for (const long double v : values) {
      if (!std::isfinite(v) && !c.fault) c.fault = std::isnan(v) ? recout::fault::invalid : recout::fault::overflow;
    }
  }
  return c;
}

}  // namespace

std::int64_t work_of(const program& p, const std::vector<int>& counts, arithmetic how) {
  std::int64_t samples = 0;
  for (const int n : counts) {
    passes made{};
    if (how == arithmetic::program) {
      program_passes(p, n, made);  // a grid that faults takes no sample
    } else {
      made = passes_of(grid_of<extended>(p, n));
    }
    samples += samples_of(made);
  }
  return samples;
}

std::vector<study_row> study_rules(const program& p, const std::vector<int>& counts, const exact_answer& exact,
                                   arithmetic how, ::study::progress* meter) {
  const long double truth = approximate(exact.integral);
  ::study::progress silent;
  ::study::progress& told = meter != nullptr ? *meter : silent;
  std::vector<study_row> rows;
  for (const int n : counts) {
    told.begin_part(work_of(p, {n}, how));
    const computed c = compute(p, n, how, told);
    told.end_part();
    study_row row;
    for (std::size_t r = 0; r < rule_count; ++r) {
      rule_result& result = row[r];
      result.subintervals = n;
      result.how_computed = how;
      if (r == 4 && n % 2 != 0) {
        result.how = standing::odd_count;
        continue;
      }
      if (c.fault) {
        result.how = standing::fault;
        result.fault = *c.fault;
        continue;
      }
      for (const loop_need& need : loops_of_rule(r, c.made, n)) {
        if (need.passes != need.needed) {
          result.how = standing::wrong_passes;
          result.loop = need.loop;
          result.passes = need.passes;
          result.passes_needed = need.needed;
          break;
        }
      }
      result.integral = c.integrals[r];
      result.heat = c.heats[r];
      // Formed exactly, then rounded: the value and the exact integral
      // share their leading digits.
      result.error = approximate(exact_extended(c.integrals[r]) - exact.integral);
      result.relative_error = truth != 0 ? result.error / truth : 0;
      if (result.how != standing::computed) continue;
      // Of a zero integral no error is rounding but zero itself.
      result.at_floor = truth != 0 ? std::fabs(result.relative_error) < floor_of(n, how) : result.error == 0;
      // The order against the latest earlier count whose value was computed;
      // none where either error is rounding: that ratio is noise.
      for (auto before_row = rows.rbegin(); before_row != rows.rend(); ++before_row) {
        const rule_result& before = (*before_row)[r];
        if (before.how != standing::computed) continue;
        if (before.error != 0 && result.error != 0 && !before.at_floor && !result.at_floor) {
          result.order = std::log(std::fabs(before.error / result.error)) /
                         std::log(static_cast<long double>(n) / before.subintervals);
          result.order_against = before.subintervals;
        }
        break;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

rule_verdict verdict_of(const std::vector<study_row>& rows, std::size_t rule) {
  rule_verdict v;
  std::vector<long double> orders;
  const rule_result* previous = nullptr;
  for (const auto& row : rows) {
    const rule_result& x = row[rule];
    if (x.how == standing::wrong_passes) v.wrong_counts.push_back(x.subintervals);
    if (x.how == standing::fault) v.fault_counts.push_back(x.subintervals);
    if (x.how != standing::computed) continue;
    ++v.computed;
    if (x.at_floor) v.floor_counts.push_back(x.subintervals);
    if (x.order && !x.at_floor && previous != nullptr && !previous->at_floor) orders.push_back(*x.order);
    previous = &x;
  }
  v.pairs = static_cast<int>(std::min(orders.size(), ::study::verdict_pairs));
  v.order = ::study::agreed_order(orders);
  return v;
}

std::array<std::optional<int>, rule_count> counts_above_floor(const program& p, const std::vector<std::size_t>& rules,
                                                              int smallest, const exact_answer& exact, arithmetic how) {
  std::array<std::optional<int>, rule_count> found;
  std::size_t left = rules.size();
  for (int n = smallest / 2; n >= 1 && left > 0; n /= 2) {
    const study_row row = study_rules(p, {n}, exact, how)[0];
    for (const std::size_t r : rules) {
      if (found[r] || row[r].how != standing::computed || row[r].at_floor) continue;
      found[r] = n;
      --left;
    }
  }
  return found;
}

long double breakpoint_fraction(const program& p, int subintervals) {
  // The program's rounded step; where it cannot be formed or is zero, so
  // that the program faults at this count, the rule's own.
  long double step = grid_of<extended>(p, subintervals).step;
  try {
    const ::study::faults_thrown thrown;
    const float rounded = grid_of<real>(p, subintervals).step.value();
    if (rounded != 0) step = rounded;
  } catch (const ::study::arithmetic_fault&) {
  }
  const long double at = (static_cast<long double>(p.t_break) - p.t_start) / step;
  const long double fraction = at - std::floor(at);
  constexpr long double tolerance = 1e-4L;
  return fraction < tolerance || fraction > 1 - tolerance ? 0 : fraction;
}

namespace {

// A place in a cell off its nodes: two decimals, or as many as keep it off
// the node that 0.00 or 1.00 would name (four at most, the place being at
// least the tolerance away from a node).
std::string fraction_text(long double fraction) {
  char text[16];
  for (int decimals = 2;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(fraction));
    const double shown = std::strtod(text, nullptr);
    if ((shown > 0 && shown < 1) || decimals == 4) return text;
  }
}

}  // namespace

std::string breakpoint_place(const program& p, int subintervals) {
  const long double fraction = breakpoint_fraction(p, subintervals);
  if (fraction == 0) return "node";
  if (std::fabs(fraction - 0.5L) < 1e-4L) return "mid-cell";
  return fraction_text(fraction);
}

namespace {

using ::study::joined;

std::string joined_counts(const std::vector<int>& counts) {
  std::vector<std::string> names;
  for (const int n : counts) names.push_back(std::to_string(n));
  return joined(names);
}

// "x is" or "x and y are"
std::string are(const std::vector<std::string>& names) {
  return joined(names) + (names.size() == 1 ? " is" : " are");
}

// Singular only when the list is the single count 1; "5 and 1" still takes the plural.
std::string subintervals_word(const std::vector<int>& counts) {
  return counts.size() == 1 && counts[0] == 1 ? " subinterval" : " subintervals";
}

// Why the orders are what they are, from where the breakpoint lies: at a
// node the jump of i^2 costs every rule but the central one its order; in
// a cell, at the fraction f of it, the jump adds about h J f to the central
// rule and h J (f - 1/2) to the trapezoids, first order with a factor that
// moves with f from count to count. What the rules do at a node is said
// as a fact only where the orders found (`orders`, by rule) show it.
std::string jump_reason(const program& p, const std::vector<int>& counts,
                        const std::array<std::optional<int>, rule_count>& orders) {
  constexpr std::size_t central = 2;
  static_assert(std::string_view(rule_names[central]) == "central");
  const bool central_second = orders[central] == 2;
  bool node_orders = central_second;
  for (std::size_t r = 0; r < rule_count; ++r) {
    if (r != central && orders[r] != 1) node_orders = false;
  }
  std::vector<int> inside;
  std::vector<std::string> fractions;
  for (const int n : counts) {
    const long double f = breakpoint_fraction(p, n);
    if (f == 0) continue;
    inside.push_back(n);
    fractions.push_back(fraction_text(f));
  }
  if (inside.empty()) {
    const std::string start =
        "The breakpoint is a node of every grid here, whose rounded grid time decides which piece it takes: there ";
    return start + (node_orders ? "the jump makes the trapezoid and Simpson rules first order, as the left and right "
                                  "rectangles are, and the central rule, which samples midpoints only, keeps second "
                                  "order."
                                : "the jump would make the trapezoid and Simpson rules first order, as the left and "
                                  "right rectangles are, and leave the central rule, which samples midpoints only, "
                                  "second order; the orders here do not all show it.");
  }
  std::string text = "At " + joined_counts(inside) + subintervals_word(inside) +
                     " the breakpoint lies inside a cell, at " + joined(fractions) +
                     (fractions.size() == 1 ? " of it" : " of a cell") +
                     ": there the jump adds about h J f to the central rule and h J (f - 1/2) to the trapezoids (f "
                     "the place in the cell), so every rule is first order, the central one too";
  if (inside.size() < counts.size()) {
    text += "; at the other counts it is a node, whose rounded grid time decides which piece it takes, and there ";
    text += central_second ? "the central rule alone keeps second order"
                           : "the central rule alone could keep second order, though its orders here do not show it";
  }
  return text + ". Where the place changes from count to count, so does the first-order factor, and the orders do "
                "not settle.";
}

}  // namespace

namespace {

// Whether the program's loops make the passes that every rule needs on n
// subintervals (the rule's own arithmetic always does).
bool full_passes(const program& p, int n, arithmetic how) {
  passes made{};
  if (how == arithmetic::program) {
    if (program_passes(p, n, made)) return false;
  } else {
    made = passes_of(grid_of<extended>(p, n));
  }
  for (std::size_t r = 0; r < rule_count; ++r) {
    for (const loop_need& need : loops_of_rule(r, made, n)) {
      if (need.passes != need.needed) return false;
    }
  }
  return true;
}

// Three even counts, so that Simpson's rule takes them too, near a quarter,
// a half and all of `most`, at which the program's loops make their passes
// and the error of each of `rules` lies above the floor: a list that shows
// their orders. Empty where there are no such three.
std::vector<int> counts_that_show(const program& p, const std::vector<std::size_t>& rules, int most,
                                  const exact_answer& exact, arithmetic how) {
  std::vector<int> list;
  for (const int target : {most / 4, most / 2, most}) {
    const int above_last = list.empty() ? 1 : list.back();
    int n = target - target % 2;
    while (n > above_last && !full_passes(p, n, how)) n -= 2;
    if (n > above_last) list.push_back(n);
  }
  if (list.size() < 3) return {};
  for (const study_row& row : study_rules(p, list, exact, how)) {
    for (const std::size_t r : rules) {
      if (row[r].how != standing::computed || row[r].at_floor) return {};
    }
  }
  return list;
}

// Where every count of some rules is at the floor: the fewer subintervals at
// which their errors rise above it, found by halving the smallest count,
// and a list that would show their orders.
std::string fewer_counts(const program& p, const std::vector<std::size_t>& rules, const std::vector<int>& counts,
                         const exact_answer& exact, arithmetic how) {
  const int smallest = *std::min_element(counts.begin(), counts.end());
  const auto found = counts_above_floor(p, rules, smallest, exact, how);
  std::map<int, std::vector<std::string>, std::greater<>> above;  // by the count found, the largest first
  std::vector<std::string> never;
  for (const std::size_t r : rules) {
    if (found[r]) {
      above[*found[r]].push_back(rule_names[r]);
    } else {
      never.push_back(rule_names[r]);
    }
  }
  if (above.empty()) {
    return "Nor do fewer subintervals show them: down to 1 subinterval the error of " + joined(never) +
           " stays within rounding, as for a rule that is exact for this pulse.";
  }
  std::vector<std::string> places;
  for (const auto& [n, names] : above) {
    places.push_back("that of " + joined(names) + (places.empty() ? " lies above the floor at " : " at ") +
                     std::to_string(n) + (places.empty() ? subintervals_word({n}) : ""));
  }
  std::string text = "Fewer subintervals show the rules' own errors: " + joined(places);
  const std::vector<int> list = counts_that_show(p, rules, above.rbegin()->first, exact, how);
  if (!list.empty()) {
    std::string option;
    for (const int n : list) option += (option.empty() ? "" : ",") + std::to_string(n);
    text += " (for example --subintervals " + option + ")";
  }
  if (!never.empty()) {
    text += "; not that of " + joined(never) +
            ", which stays within rounding down to 1 subinterval, as for a rule that is exact for this pulse";
  }
  return text + ".";
}

}  // namespace

std::vector<std::string> verdict_lines(const program& p, const std::vector<study_row>& rows,
                                       const std::vector<int>& counts, const exact_answer& exact) {
  std::map<int, std::vector<std::string>> by_order;
  std::vector<std::string> irregular;
  std::vector<std::string> too_few;
  std::map<std::vector<int>, std::vector<std::string>> at_floor;
  std::vector<int> wrong;
  std::vector<int> faults;
  std::vector<std::size_t> all_floor;  // rules at the floor at every count
  std::array<std::optional<int>, rule_count> orders;
  for (std::size_t r = 0; r < rule_count; ++r) {
    const rule_verdict v = verdict_of(rows, r);
    orders[r] = v.order;
    if (v.all_at_floor()) {
      all_floor.push_back(r);
    } else if (v.order) {
      by_order[*v.order].push_back(rule_names[r]);
    } else if (v.pairs >= 2) {
      irregular.push_back(rule_names[r]);
    } else {
      too_few.push_back(rule_names[r]);
    }
    if (!v.floor_counts.empty() && !v.all_at_floor()) at_floor[v.floor_counts].push_back(rule_names[r]);
    for (const int n : v.wrong_counts) {
      if (std::find(wrong.begin(), wrong.end(), n) == wrong.end()) wrong.push_back(n);
    }
    for (const int n : v.fault_counts) {
      if (std::find(faults.begin(), faults.end(), n) == faults.end()) faults.push_back(n);
    }
  }
  std::sort(wrong.begin(), wrong.end());
  std::sort(faults.begin(), faults.end());
  const bool jumps = exact.jump != 0;
  const arithmetic how = rows.empty() ? arithmetic::program : rows[0][0].how_computed;

  std::vector<std::string> lines;
  std::string text = jumps ? "i\u00b2 jumps by J = " + scientific(exact.jump, 4) + " at the breakpoint"
                           : "i\u00b2 does not jump at the breakpoint";
  const char* sep = ": ";
  for (const auto& [order, names] : by_order) {
    text += sep + are(names) + " " + ::study::order_name(order) + " order" + (sep[0] == ':' ? " here" : "");
    sep = "; ";
  }
  if (!irregular.empty()) {
    text += sep + std::string("the orders of ") + joined(irregular) + " are irregular, agreeing on no order within 0.25";
    sep = "; ";
  }
  if (!too_few.empty()) {
    text += sep + std::string("too few counts to tell the order of ") + joined(too_few);
    sep = "; ";
  }
  const std::string rounding = how == arithmetic::program
                                   ? "single-precision rounding (2^-24 sqrt(n) of the integral)"
                                   : "the extended type's rounding (its unit roundoff times sqrt(n) of the integral)";
  std::vector<std::string> floor_names;
  for (const std::size_t r : all_floor) floor_names.push_back(rule_names[r]);
  if (!all_floor.empty()) {
    text += sep + std::string("at every count the error of ") + joined(floor_names) + " is within " + rounding +
            ", so that no order can be told";
  }
  lines.push_back(text + ".");
  if (jumps) lines.push_back(jump_reason(p, counts, orders));
  if (!all_floor.empty()) lines.push_back(fewer_counts(p, all_floor, counts, exact, how));
  for (const auto& [floor_counts, names] : at_floor) {
    lines.push_back("At " + joined_counts(floor_counts) + " subintervals the error of " + joined(names) +
                    (how == arithmetic::program
                         ? " is within single-precision rounding (2^-24 sqrt(n) of the integral): the sums, not the "
                           "rule, set it there, and the verdict leaves those counts out."
                         : " is within the extended type's rounding (its unit roundoff times sqrt(n) of the "
                           "integral), and the verdict leaves those counts out."));
  }
  if (!wrong.empty()) {
    lines.push_back("At " + joined_counts(wrong) + " subintervals the rounded step makes some of the program's loops miss "
                    "or add a pass: those values are not the rules' errors and are left out of every order and the "
                    "verdict.");
  }
  if (!faults.empty()) {
    lines.push_back("At " + joined_counts(faults) + subintervals_word(faults) +
                    " the arithmetic faults, where the program would stop with a run-time error: no value there.");
  }
  return lines;
}

}  // namespace heatquad::study
