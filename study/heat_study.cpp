#include "heat_study.hpp"

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <cmath>
#include <cstdio>

#include "heatquad1.hpp"
#include "heatquad2.hpp"
#include "heatquad3.hpp"
#include "heatquad4.hpp"

namespace heatquad::study {
namespace {

const std::array<program, 4> programs{{
    {"heatquad1", heatquad1::resistance, heatquad1::t_start, heatquad1::t_end, heatquad1::t_break, heatquad1::integrate,
     heatquad1::current_early<exact>, heatquad1::current_late<exact>},
    {"heatquad2", heatquad2::resistance, heatquad2::t_start, heatquad2::t_end, heatquad2::t_break, heatquad2::integrate,
     heatquad2::current_early<exact>, heatquad2::current_late<exact>},
    {"heatquad3", heatquad3::resistance, heatquad3::t_start, heatquad3::t_end, heatquad3::t_break, heatquad3::integrate,
     heatquad3::current_early<exact>, heatquad3::current_late<exact>},
    {"heatquad4", heatquad4::resistance, heatquad4::t_start, heatquad4::t_end, heatquad4::t_break, heatquad4::integrate,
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

std::vector<std::array<rule_result, rule_count>> study_rules(const program& p, const std::vector<int>& counts,
                                                              const exact_answer& exact) {
  const long double truth = approximate(exact.integral);
  std::vector<std::array<rule_result, rule_count>> rows;
  for (const int n : counts) {
    const grid g = make_grid(p.resistance, p.t_start, p.t_end, static_cast<float>(n));
    const integrals in = p.integrate(g);
    const heats q = heats_of(g, in);
    const std::array<float, rule_count> values{in.left.value(), in.right.value(), in.central.value(),
                                               in.trapezoid.value(), in.simpson.value()};
    const std::array<float, rule_count> heat{q.left.value(), q.right.value(), q.central.value(), q.trapezoid.value(),
                                             q.simpson.value()};
    std::array<rule_result, rule_count> row;
    for (std::size_t r = 0; r < rule_count; ++r) {
      rule_result& result = row[r];
      result.subintervals = n;
      // With an odd count the skeleton's odd and even sums leave out a point.
      result.computed = r != 4 || n % 2 == 0;
      if (!result.computed) continue;
      result.integral = values[r];
      result.heat = heat[r];
      result.error = static_cast<long double>(values[r]) - truth;
      result.relative_error = result.error / truth;
      if (!rows.empty()) {
        const rule_result& before = rows.back()[r];
        if (before.computed && before.error != 0 && result.error != 0) {
          result.order = std::log(std::fabs(before.error / result.error)) /
                         std::log(static_cast<long double>(n) / before.subintervals);
        }
      }
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace heatquad::study
