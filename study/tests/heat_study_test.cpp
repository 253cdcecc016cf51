// The heat study: its exact integrals against an independent quadrature,
// and the orders its rules show.
#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "heat_study.hpp"
#include "heatquad1.hpp"
#include "heatquad2.hpp"
#include "heatquad3.hpp"
#include "heatquad4.hpp"
#include "process.hpp"

namespace {

using heatquad::extended;
using namespace heatquad::study;

struct pieces {
  int n;
  extended (*early)(extended);
  extended (*late)(extended);
};

class ExactIntegral : public testing::TestWithParam<pieces> {};

// Gauss-Kronrod on each piece, evaluated in the extended type, agrees with
// the exact rational integral to the precision the pieces keep (heatquad3's
// early piece is a difference of nearly equal terms).
TEST_P(ExactIntegral, AgreesWithGaussKronrod) {
  const program& p = heat_program(GetParam().n);
  auto square = [](extended (*f)(extended)) {
    return [f](long double t) {
      const long double i = f(static_cast<extended>(t));
      return i * i;
    };
  };
  using quadrature = boost::math::quadrature::gauss_kronrod<long double, 61>;
  const long double reference = quadrature::integrate(square(GetParam().early), p.t_start, p.t_break) +
                                quadrature::integrate(square(GetParam().late), p.t_break, p.t_end);
  const long double exact = approximate(exact_answer_of(p).integral);
  EXPECT_NEAR(static_cast<double>(exact / reference), 1.0, 1e-12) << p.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ExactIntegral,
                         testing::Values(pieces{1, heatquad1::current_early<extended>, heatquad1::current_late<extended>},
                                         pieces{2, heatquad2::current_early<extended>, heatquad2::current_late<extended>},
                                         pieces{3, heatquad3::current_early<extended>, heatquad3::current_late<extended>},
                                         pieces{4, heatquad4::current_early<extended>, heatquad4::current_late<extended>}),
                         [](const testing::TestParamInfo<pieces>& info) { return "heatquad" + std::to_string(info.param.n); });

TEST(ExactAnswer, TakesTheStoredFloatsExactly) {
  EXPECT_EQ(exact_value(0.5F), rational(1, 2));
  EXPECT_EQ(exact_value(-3.0F), rational(-3));
  EXPECT_EQ(exact_value(0.1F), rational(13421773, 134217728));  // 0.1F = 13421773 / 2^27
  EXPECT_EQ(exact_value(0.0F), rational(0));
  // heatquad1's pieces at its breakpoint, and the jump of the square.
  const exact_answer a = exact_answer_of(heat_program(1));
  EXPECT_EQ(scientific(a.jump, 4), "1.728e-03");
  EXPECT_EQ(a.jump, a.late_at_break * a.late_at_break - a.early_at_break * a.early_at_break);
}

// Each rule where its order is clear: the pulse jumps, so every rule but
// the central rectangles falls to first order.
struct order_case {
  int n;
  int rule;
  double order;
};

class ObservedOrder : public testing::TestWithParam<order_case> {};

TEST_P(ObservedOrder, IsTheRulesOrderForThisPulse) {
  const program& p = heat_program(GetParam().n);
  const auto rows = study_rules(p, {100, 200, 400, 800}, exact_answer_of(p));
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const rule_result& r = rows[k][static_cast<std::size_t>(GetParam().rule)];
    ASSERT_TRUE(r.order.has_value());
    EXPECT_NEAR(static_cast<double>(*r.order), GetParam().order, 0.12) << rule_names[GetParam().rule] << " at " << r.subintervals;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ObservedOrder,
                         testing::Values(order_case{4, 0, 1}, order_case{4, 1, 1}, order_case{4, 2, 2},
                                         order_case{4, 3, 1}, order_case{4, 4, 1}, order_case{2, 4, 1}),
                         [](const testing::TestParamInfo<order_case>& info) {
                           return std::string(rule_names[static_cast<std::size_t>(info.param.rule)]) + "_heatquad" +
                                  std::to_string(info.param.n);
                         });

TEST(StudyRules, LeavesSimpsonOutForAnOddCount) {
  const program& p = heat_program(2);
  const auto rows = study_rules(p, {99, 100}, exact_answer_of(p));
  EXPECT_FALSE(rows[0][4].how == standing::computed);
  EXPECT_TRUE(rows[1][4].how == standing::computed);
  EXPECT_FALSE(rows[1][4].order.has_value()) << "no order against a count that was not computed";
  EXPECT_TRUE(rows[1][0].order.has_value());
}

}  // namespace
