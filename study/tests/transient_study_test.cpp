// The transient study: its exact response against an independent
// high-accuracy integrator, and the orders its rules show.
#include <gtest/gtest.h>

#include <boost/numeric/odeint.hpp>

#include <array>
#include <cmath>
#include <cstdint>

#include "transient_study.hpp"

namespace {

using namespace transient;
using namespace transient::study;

using vector2 = std::array<double, 2>;

class ExactResponse : public testing::TestWithParam<int> {};

// Dormand-Prince at a tolerance of 1e-13 on the same two state equations,
// the source switched off at t1, agrees with the closed form at every row.
TEST_P(ExactResponse, AgreesWithDormandPrince) {
  const program& p = transient_program(GetParam());
  const circuit x{elements{}, circuit_coefficients(elements{})};
  const double l = x.e.l, c = x.e.c;
  const double a_ii = x.k.a_ii, b_cpl = x.k.b_cpl, d_uu = x.k.d_uu, drive = x.k.g_src.value() * double{x.e.em.value()};
  const double omega = p.omega, psi = p.psi;
  bool source_on = true;
  auto equations = [&](const vector2& s, vector2& ds, double t) {
    const double source = source_on ? drive * std::sin(omega * t + psi) : 0.0;
    ds[0] = (source - a_ii * s[0] - b_cpl * s[1]) / l;
    ds[1] = (b_cpl * s[0] - d_uu * s[1]) / c;
  };
  namespace odeint = boost::numeric::odeint;
  auto stepper = odeint::make_controlled(1e-13, 1e-13, odeint::runge_kutta_dopri5<vector2>());

  const exact_response exact(x, p.omega, p.psi, p.t1);
  vector2 s{0, 0};
  double t = 0;
  auto advance_to = [&](double end) {
    if (end > t) odeint::integrate_adaptive(stepper, equations, s, t, end, 1e-7);
    t = end;
  };
  int checked = 0;
  for (const row& r : study_rows(p, p.h)) {
    const auto time = static_cast<double>(r.time);
    if (source_on && time > static_cast<double>(p.t1)) {
      advance_to(static_cast<double>(p.t1));
      source_on = false;
    }
    advance_to(time);
    const exact_response::value v = exact.at(r.time);
    EXPECT_NEAR(static_cast<double>(v.i), s[0], 1e-9) << p.name << " at " << time;
    EXPECT_NEAR(static_cast<double>(v.u), s[1], 1e-8) << p.name << " at " << time;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(Programs, ExactResponse, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "transient" + std::to_string(info.param); });

// The worst |U error| among a table's rows before or after t1.
double worst_u(const program& p, const std::vector<row>& rows, int table, bool after) {
  double worst = 0;
  for (const row& r : rows) {
    if (r.table == table && (r.time >= p.t1) == after) {
      worst = std::max(worst, static_cast<double>(std::fabs(r.u - r.u_exact)));
    }
  }
  return worst;
}

struct order_case {
  int n;
  int table;
  bool after_t1;
  float finer;   // the pair of steps h / finer and h / (2 finer)
  double order;
};

class StepOrder : public testing::TestWithParam<order_case> {};

TEST_P(StepOrder, IsTheRulesOrder) {
  const order_case& c = GetParam();
  const program& p = transient_program(c.n);
  const double coarse = worst_u(p, study_rows(p, p.h / c.finer), c.table, c.after_t1);
  const double fine = worst_u(p, study_rows(p, p.h / (2 * c.finer)), c.table, c.after_t1);
  EXPECT_NEAR(std::log2(coarse / fine), c.order, 0.15) << coarse << " then " << fine;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StepOrder,
    testing::Values(order_case{1, 1, false, 1, 2},   // trapezoidal predictor-corrector: second order
                    order_case{1, 1, true, 1, 1},    // the source's extra step: first order
                    order_case{2, 1, false, 8, 2},   // midpoint: second order
                    order_case{2, 2, true, 2, 1},    // the extra step again
                    order_case{3, 1, false, 4, 1}),  // re-slope: first order
    [](const testing::TestParamInfo<order_case>& info) {
      return "transient" + std::to_string(info.param.n) + "_table" + std::to_string(info.param.table) +
             (info.param.after_t1 ? "_after_t1" : "_before_t1");
    });

TEST(StudyRows, BelongToTheStepsTaken) {
  // transient2 shows each state beside the time its pass began: one step
  // earlier in the first table, two in the second.
  const program& p = transient_program(2);
  const auto rows = study_rows(p, p.h);
  ASSERT_EQ(rows.size(), 202U);
  const long double h = p.h;
  EXPECT_EQ(rows[0].time, 1 * h);
  EXPECT_NEAR(static_cast<double>(rows[0].time - rows[0].printed_t), static_cast<double>(h), 1e-9);
  EXPECT_EQ(rows[101].table, 2);
  EXPECT_EQ(rows[101].time, 102 * h);
  EXPECT_NEAR(static_cast<double>(rows[101].time - rows[101].printed_t), static_cast<double>(2 * h), 1e-9);
}

}  // namespace

// transient1, 3 and 4 switch the source by each pass's time, off from t1
// on. At the step t1/173 (t1 is 173 * 31033 * 2^-29 as a float, so the time
// sums are exact) the 174th pass starts at t1 itself and runs without the
// source; at a slightly shorter step it starts just before t1 and runs with
// it. The states after 173 passes hardly differ between the two steps; after
// 174 they differ by the source's share of one pass.
class SourceSwitch : public testing::TestWithParam<int> {};

// The time after `passes` passes of `step`, summed as the programs sum it.
float time_after(int passes, float step) {
  float t = 0;
  for (int k = 0; k < passes; ++k) t += step;
  return t;
}

TEST_P(SourceSwitch, IsOffForAPassThatStartsAtT1) {
  const program& p = transient_program(GetParam());
  ASSERT_EQ(p.start, 0.0F);
  const float on_t1 = p.t1 / 173;
  ASSERT_EQ(time_after(173, on_t1), p.t1);
  float before_t1 = std::nextafter(on_t1, 0.0F);
  while (time_after(173, before_t1) >= p.t1) before_t1 = std::nextafter(before_t1, 0.0F);
  ASSERT_GT(time_after(174, before_t1), p.t1);
  const auto state = [&](float step, std::int64_t passes) {
    for (const row& r : p.rows(step, 1)) {
      if (r.time == passes * static_cast<long double>(step)) return r;
    }
    ADD_FAILURE() << "no row after " << passes << " passes";
    return row{};
  };
  const row at_173 = state(on_t1, 173);
  const row at_174 = state(on_t1, 174);
  const float u_173 = at_173.u - state(before_t1, 173).u;
  const float u_174 = at_174.u - state(before_t1, 174).u;
  EXPECT_LT(std::fabs(u_173), 1e-4F * std::fabs(at_173.u));
  EXPECT_GT(std::fabs(u_174), 1e-2F * std::fabs(at_174.u)) << u_173 << " " << u_174;
}

INSTANTIATE_TEST_SUITE_P(Programs, SourceSwitch, testing::Values(1, 3, 4),
                         [](const testing::TestParamInfo<int>& info) {
                           return "transient" + std::to_string(info.param);
                         });
