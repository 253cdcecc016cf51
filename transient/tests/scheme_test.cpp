// The shared scheme: the coefficients, the pass counts, and the step rules
// on the first steps of a known table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scheme.hpp"

namespace {

using namespace transient;

// Exact equality pins the rounding as well as the formulas. With r5 + r6 = 65 and r3 = 50, b_cpl
// is 65/115 and d_uu is 1/115; g_src is 25/55.
TEST(Coefficients, AreRoundedOnceFromTheElements) {
  const coefficients k = circuit_coefficients(data{});
  EXPECT_EQ(k.a_ii.value(), 43.777233F);
  EXPECT_EQ(k.b_cpl.value(), 0.5652174F);
  EXPECT_EQ(k.d_uu.value(), 0.008695652F);
  EXPECT_EQ(k.g_src.value(), 0.45454547F);
}

// From 0 to 0.02 by 0.0001 is 200 steps and so 201 passes, both ends included. The added steps
// drift slightly low, which leaves pass 100 just under 0.01, where switch_value still returns 1.
TEST(TimeLoop, AccumulatesTheTimeInSinglePrecision) {
  std::vector<float> times;
  time_loop(0.0F, 0.02F, 0.0001F, [&](real t) { times.push_back(t.value()); });
  ASSERT_EQ(times.size(), 201U);
  EXPECT_EQ(times[0], 0.0F);
  EXPECT_EQ(times[10], 0.0009999999F);
  EXPECT_EQ(times[100], 0.00999999F);
  EXPECT_EQ(times[200], 0.019999973F);
  EXPECT_LT(times[100], 0.01F) << "the 101st pass still has the source on";
}

TEST(TimeLoop, PassCountsOfTheFamily) {
  int passes = 0;
  auto count = [&](real) { ++passes; };
  time_loop(0.0F, 0.02F, 0.00005F, count);
  EXPECT_EQ(passes, 401);
  passes = 0;
  time_loop(0.0F, 0.01F, 0.0001F, count);
  // The count is not reset between these two loops: 101 passes each make 202, one more than a
  // single run over the whole span, because each loop has a pass at 0.01.
  time_loop(0.01F, 0.02F, 0.0001F, count);
  EXPECT_EQ(passes, 202);
  passes = 0;
  // A stop before the start gives no passes, not an error or an endless loop.
  time_loop(0.02F, 0.0F, 0.0001F, count);
  EXPECT_EQ(passes, 0);
}

// Pass 0 finds the counter at 10, prints and restarts it at 0; ten calls of pass_done bring it
// back to 10 at pass 10.
TEST(RowCadence, PrintsTheFirstPassAndEveryTenthAfterIt) {
  row_cadence rows(10.0F);
  std::vector<int> printed;
  for (int pass = 0; pass < 25; ++pass) {
    if (rows.row_due()) printed.push_back(pass);
    rows.pass_done();
  }
  EXPECT_EQ(printed, (std::vector<int>{0, 10, 20}));
}

TEST(SwitchValue, TurnsTheSourceOffAtT1) {
  EXPECT_EQ(switch_value(0.00999999F, 0.01F).value(), 1.0F);
  // The comparison is strict, so a time equal to t1 already has the source off.
  EXPECT_EQ(switch_value(0.01F, 0.01F).value(), 0.0F);
}

// Each rule, stepped from the zero state with its program's source, lands
// on the row that program prints: a rule that took another's place, or a
// changed rounding point, would not.
struct rule_case {
  // Selects the branch in the test and also names the test instance.
  const char* rule;
  float omega;
  float psi;
  int steps;
  std::string i;  // the printed current and voltage after `steps` steps
  std::string u;
  // True compares the value in a field 10 wide with 6 decimals, so the leading blanks in `i` and
  // `u` count; false compares the free form.
  bool fixed_columns;
};

class StepRule : public testing::TestWithParam<rule_case> {};

// No switch factor is needed: at most ten steps of 0.0001 stay well before t1 = 0.01, so the
// source is on throughout.
TEST_P(StepRule, ReachesTheRowItsProgramPrints) {
  const rule_case& c = GetParam();
  const circuit x{data{}, circuit_coefficients(data{})};
  const real omega = c.omega;
  const real psi = c.psi;
  const real h = 0.0001F;
  const std::string rule = c.rule;
  state s;
  real t = 0.0F;
  for (int n = 0; n < c.steps; ++n) {
    if (rule == "reslope") {
      reslope_step(s, x, h, x.coefficients.g_src * x.quantities.em * std::sin(omega * t + psi));
    } else if (rule == "trapezoid") {
      trapezoid_step(s, x, h, x.coefficients.g_src * x.quantities.em * std::sin(omega * t + psi),
                     x.coefficients.g_src * x.quantities.em * std::sin(omega * (t + h) + psi));
    } else {
      // Holding these as reals rounds each to single precision before g_src multiplies it, as
      // transient2's run does. Written inline, the products would skip that rounding.
      const real e0 = x.quantities.em * std::sin(omega * t + psi);
      const real e_half = x.quantities.em * std::sin(omega * (t + h / 2) + psi);
      // The reciprocals stay in extended precision, as in transient2's first interval; its second
      // one rounds them.
      midpoint_step(s, x, h, x.coefficients.g_src * e0, x.coefficients.g_src * e_half,
                    {1 / x.quantities.l, 1 / x.quantities.c});
    }
    // The time accumulates in single precision, as in time_loop; n * h could round differently and
    // change the printed digits.
    t = t + h;
  }
  auto shown = [&](real v) {
    return c.fixed_columns ? recout::render_fixed(v.value(), 10, 6) : recout::render_free_form(v.value());
  };
  EXPECT_EQ(shown(s.i), c.i);
  EXPECT_EQ(shown(s.u), c.u);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StepRule,
    testing::Values(rule_case{"reslope", 502.6548F, 2.513274F, 10, "3.014715E-02", "1.031502", false},      // transient3
                    rule_case{"trapezoid", 314.15927F, 3.7699113F, 10, "  -.099552", " -1.994464", true},  // transient1
                    rule_case{"midpoint", 50.265484F, 1.2566371F, 1, "7.076345E-02", "1.645035E-01", false}),  // transient2
    [](const testing::TestParamInfo<rule_case>& info) { return std::string(info.param.rule); });

}  // namespace
