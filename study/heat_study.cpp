#include "heat_study.hpp"

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "heatquad1.hpp"
#include "heatquad2.hpp"
#include "heatquad3.hpp"
#include "heatquad4.hpp"
#include "orders.hpp"

namespace heatquad::study {
namespace {

const std::array<program, 4> programs{{
    {"heatquad1", heatquad1::resistance, heatquad1::t_start, heatquad1::t_end, heatquad1::t_break, heatquad1::subintervals, heatquad1::integrate,
     heatquad1::current_early<exact>, heatquad1::current_late<exact>},
    {"heatquad2", heatquad2::resistance, heatquad2::t_start, heatquad2::t_end, heatquad2::t_break, heatquad2::subintervals, heatquad2::integrate,
     heatquad2::current_early<exact>, heatquad2::current_late<exact>},
    {"heatquad3", heatquad3::resistance, heatquad3::t_start, heatquad3::t_end, heatquad3::t_break, heatquad3::subintervals, heatquad3::integrate,
     heatquad3::current_early<exact>, heatquad3::current_late<exact>},
    {"heatquad4", heatquad4::resistance, heatquad4::t_start, heatquad4::t_end, heatquad4::t_break, heatquad4::subintervals, heatquad4::integrate,
     heatquad4::current_early<exact>, heatquad4::current_late<exact>},
}};

using decimal = boost::multiprecision::cpp_dec_float_50;

}  // namespace

const program& heat_program(int n) { return programs.at(static_cast<std::size_t>(n - 1)); }

long double approximate(const rational& value) {
  const decimal d = decimal(boost::multiprecision::numerator(value)) / decimal(boost::multiprecision::denominator(value));
  return d.convert_to<long double>();
}

std::string scientific(const rational& value, int digits) {
  const decimal d = decimal(boost::multiprecision::numerator(value)) / decimal(boost::multiprecision::denominator(value));
  return d.str(digits - 1, std::ios_base::scientific);
}

exact_answer exact_answer_of(const program& p) {
  exact_answer a;
  const rational start = exact_value(p.t_start);
  const rational end = exact_value(p.t_end);
  const rational at_break = exact_value(p.t_break);
  a.integral = integral_of_square(p.current_early, start, at_break) + integral_of_square(p.current_late, at_break, end);
  a.heat = exact_value(p.resistance) * a.integral;
  a.early_at_break = p.current_early(exact(at_break)).value();
  a.late_at_break = p.current_late(exact(at_break)).value();
  a.jump = a.late_at_break * a.late_at_break - a.early_at_break * a.early_at_break;
  return a;
}

long double floor_of(int subintervals) { return std::ldexp(std::sqrt(static_cast<long double>(subintervals)), -24); }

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
    default: return {{"odd", made.odd, n / 2}, {"even", made.even, n / 2 - 1}};
  }
}

}  // namespace

std::vector<std::array<rule_result, rule_count>> study_rules(const program& p, const std::vector<int>& counts,
                                                              const exact_answer& exact) {
  const long double truth = approximate(exact.integral);
  std::vector<std::array<rule_result, rule_count>> rows;
  for (const int n : counts) {
    const grid g = make_grid(p.resistance, p.t_start, p.t_end, static_cast<float>(n));
    const integrals in = p.integrate(g);
    const heats q = heats_of(g, in);
    const passes made = passes_of(g);
    const std::array<float, rule_count> values{in.left.value(), in.right.value(), in.central.value(),
                                               in.trapezoid.value(), in.simpson.value()};
    const std::array<float, rule_count> heat{q.left.value(), q.right.value(), q.central.value(), q.trapezoid.value(),
                                             q.simpson.value()};
    std::array<rule_result, rule_count> row;
    for (std::size_t r = 0; r < rule_count; ++r) {
      rule_result& result = row[r];
      result.subintervals = n;
      if (r == 4 && n % 2 != 0) {
        result.how = standing::odd_count;
        continue;
      }
      for (const loop_need& need : loops_of_rule(r, made, n)) {
        if (need.passes != need.needed) {
          result.how = standing::wrong_passes;
          result.loop = need.loop;
          result.passes = need.passes;
          result.passes_needed = need.needed;
          break;
        }
      }
      result.integral = values[r];
      result.heat = heat[r];
      result.error = static_cast<long double>(values[r]) - truth;
      result.relative_error = result.error / truth;
      if (result.how != standing::computed) continue;
      result.at_floor = std::fabs(result.relative_error) < floor_of(n);
      // The order against the latest earlier count whose value was computed.
      for (auto before_row = rows.rbegin(); before_row != rows.rend(); ++before_row) {
        const rule_result& before = (*before_row)[r];
        if (before.how != standing::computed) continue;
        if (before.error != 0 && result.error != 0) {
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

rule_verdict verdict_of(const std::vector<std::array<rule_result, rule_count>>& rows, std::size_t rule) {
  rule_verdict v;
  std::vector<long double> orders;
  const rule_result* previous = nullptr;
  for (const auto& row : rows) {
    const rule_result& x = row[rule];
    if (x.how == standing::wrong_passes) v.wrong_counts.push_back(x.subintervals);
    if (x.how != standing::computed) continue;
    if (x.at_floor) v.floor_counts.push_back(x.subintervals);
    if (x.order && !x.at_floor && previous != nullptr && !previous->at_floor) orders.push_back(*x.order);
    previous = &x;
  }
  v.pairs = static_cast<int>(std::min(orders.size(), ::study::verdict_pairs));
  v.order = ::study::agreed_order(orders);
  return v;
}

std::string breakpoint_place(const program& p, int subintervals) {
  const grid g = make_grid(p.resistance, p.t_start, p.t_end, static_cast<float>(subintervals));
  const long double at = (static_cast<long double>(p.t_break) - p.t_start) / g.step.value();
  const long double fraction = at - std::floor(at);
  constexpr long double tolerance = 1e-4L;
  if (fraction < tolerance || fraction > 1 - tolerance) return "on a grid point";
  if (std::fabs(fraction - 0.5L) < tolerance) return "halfway between grid points";
  return "between grid points";
}

}  // namespace heatquad::study
