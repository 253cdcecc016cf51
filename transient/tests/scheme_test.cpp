// The shared scheme: the coefficients, the pass counts, and the step rules
// on the first steps of a known table.
#include <gtest/gtest.h>

#include <cmath>

#include "scheme.hpp"

namespace {

using namespace transient;

TEST(Coefficients, AreRoundedOnceFromTheElements) {
  const coefficients k = circuit_coefficients(elements{});
  EXPECT_EQ(k.a_ii.value(), 43.777233F);
  EXPECT_EQ(k.b_cpl.value(), 0.5652174F);
  EXPECT_EQ(k.d_uu.value(), 0.008695652F);
  EXPECT_EQ(k.g_src.value(), 0.45454547F);
}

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
  time_loop(0.01F, 0.02F, 0.0001F, count);
  EXPECT_EQ(passes, 202);
  passes = 0;
  time_loop(0.02F, 0.0F, 0.0001F, count);
  EXPECT_EQ(passes, 0);
}

// Ten steps of transient3's source with each rule: the re-slope rule lands
// on the row that transient3 prints for pass 11, the others elsewhere.
state ten_steps(int rule) {
  const circuit x{elements{}, circuit_coefficients(elements{})};
  const real omega = 502.6548F;
  const real psi = 2.513274F;
  const real h = 0.0001F;
  state s;
  real t = 0.0F;
  for (int n = 0; n < 10; ++n) {
    const extended s0 = x.k.g_src * x.e.em * std::sin(omega * t + psi);
    const extended s_half = x.k.g_src * x.e.em * std::sin(omega * (t + h / 2) + psi);
    const extended s_next = x.k.g_src * x.e.em * std::sin(omega * (t + h) + psi);
    if (rule == 0) reslope_step(s, x, h, s0);
    if (rule == 1) trapezoid_step(s, x, h, s0, s_next);
    if (rule == 2) midpoint_step(s, x, h, s0, s_half, {1 / x.e.l, 1 / x.e.c});
    t = t + h;
  }
  return s;
}

TEST(StepRules, ReslopeGivesTheKnownState) {
  const state s = ten_steps(0);
  EXPECT_EQ(recout::render_free_form(s.i.value()), "3.014715E-02");
  EXPECT_EQ(recout::render_free_form(s.u.value()), "1.031502");
  EXPECT_EQ(s.i.value(), s.i2.value());
  EXPECT_EQ(s.u.value(), s.u2.value());
}

TEST(StepRules, DifferVisibly) {
  const state reslope = ten_steps(0);
  for (int rule : {1, 2}) {
    const state other = ten_steps(rule);
    EXPECT_NE(recout::render_free_form(other.i.value()), recout::render_free_form(reslope.i.value())) << rule;
    EXPECT_NE(recout::render_free_form(other.u.value()), recout::render_free_form(reslope.u.value())) << rule;
  }
}

}  // namespace
