// The transient study: its exact response against an independent
// high-accuracy integrator, for the programs' circuit and for others; the
// rules' stability limits against eigenvalues found another way and
// against the programs' own stepping; the orders its rules show; and the
// steps that go unstable.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/numeric/odeint.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "edited_problem.hpp"
#include "transient1.hpp"
#include "transient3.hpp"
#include "transient4.hpp"
#include "transient_study.hpp"

namespace {

using namespace transient;
using namespace transient::study;

using vector2 = std::array<double, 2>;

// A program with its built-in data, some of it changed.
program with(int n, const ::study::tests::changes& edits) {
  const program& built_in = transient_program(n);
  return transient_program_of(
      ::study::tests::edited_problem(*built_in.quantities, built_in.values, edits, transient_quantities()));
}

// Dormand-Prince at a tolerance of 1e-13 on the same two state equations,
// from the zero state at the start, the source switched off at t1.
void check_against_dormand_prince(const program& p) {
  const matrix m = matrix_of(p, arithmetic::program);
  const double omega = p.d.omega, psi = p.d.psi;
  bool source_on = true;
  auto equations = [&](const vector2& s, vector2& ds, double t) {
    const double source = source_on ? static_cast<double>(m.drive) * std::sin(omega * t + psi) : 0.0;
    ds[0] = static_cast<double>(m.a[0][0]) * s[0] + static_cast<double>(m.a[0][1]) * s[1] + source;
    ds[1] = static_cast<double>(m.a[1][0]) * s[0] + static_cast<double>(m.a[1][1]) * s[1];
  };
  namespace odeint = boost::numeric::odeint;
  auto stepper = odeint::make_controlled(1e-13, 1e-13, odeint::runge_kutta_dopri5<vector2>());

  const exact_response exact(m, p.d.omega, p.d.psi, p.d.start, p.d.t1);
  vector2 s{0, 0};
  double t = p.d.start;
  auto advance_to = [&](double end) {
    if (end > t) odeint::integrate_adaptive(stepper, equations, s, t, end, 1e-7);
    t = end;
  };
  long double scale_i = 0, scale_u = 0;
  const step_run run = run_step(p, p.d.h);
  for (const row& r : run.rows) {
    scale_i = std::max(scale_i, std::fabs(r.i_exact));
    scale_u = std::max(scale_u, std::fabs(r.u_exact));
  }
  int checked = 0;
  for (const row& r : run.rows) {
    const auto time = static_cast<double>(r.time);
    if (source_on && time > static_cast<double>(p.d.t1)) {
      advance_to(static_cast<double>(p.d.t1));
      source_on = false;
    }
    advance_to(time);
    const exact_response::value v = exact.at(r.time);
    EXPECT_NEAR(static_cast<double>(v.i), s[0], 1e-9 * static_cast<double>(scale_i)) << p.name << " at " << time;
    EXPECT_NEAR(static_cast<double>(v.u), s[1], 1e-9 * static_cast<double>(scale_u)) << p.name << " at " << time;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

class ExactResponse : public testing::TestWithParam<int> {};

TEST_P(ExactResponse, AgreesWithDormandPrince) { check_against_dormand_prince(transient_program(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Programs, ExactResponse, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "transient" + std::to_string(info.param); });

// Circuits of a user's own: an oscillating one (complex eigenvalues), one
// near critical damping, one with a constant source (omega 0), and one that
// starts later than zero.
TEST(ExactResponse, AgreesWithDormandPrinceForOtherCircuits) {
  check_against_dormand_prince(with(3, {{"l", "0.5"}, {"c", "0.0001"}, {"h", "0.00002"}}));
  check_against_dormand_prince(with(1, {{"omega", "0"}, {"psi", "1"}}));
  check_against_dormand_prince(with(2, {{"start", "0.002"}, {"t1", "0.011"}, {"t2", "0.03"}, {"em", "-4"}}));
  // a_ii/l - d_uu/c = 0 and b_cpl^2 small against it: close to a double
  // eigenvalue.
  check_against_dormand_prince(with(3, {{"r5", "1"}, {"r6", "1"}, {"r3", "1000"}, {"c", "0.000001"}}));
}

// From the zero state: at its start the response is the zero state exactly.
TEST(ExactResponse, StartsAtTheZeroStateExactly) {
  for (const program& p : {transient_program(1), transient_program(3), with(3, {{"l", "0.5"}, {"c", "0.0001"}}),
                           with(2, {{"start", "0.002"}})}) {
    for (const arithmetic how : {arithmetic::program, arithmetic::ideal}) {
      const exact_response exact(matrix_of(p, how), p.d.omega, p.d.psi, p.d.start, p.d.t1);
      const exact_response::value v = exact.at(p.d.start);
      EXPECT_EQ(v.i, 0.0L) << p.name;
      EXPECT_EQ(v.u, 0.0L) << p.name;
    }
  }
}

// The eigenvalues of the 2 x 2 matrix from its characteristic polynomial,
// solved in double by the formula that avoids cancellation.
std::array<std::complex<double>, 2> eigenvalues_by_polynomial(const matrix& m) {
  const double a = static_cast<double>(m.a[0][0]), b = static_cast<double>(m.a[0][1]);
  const double c = static_cast<double>(m.a[1][0]), d = static_cast<double>(m.a[1][1]);
  const double trace = a + d, det = a * d - b * c;
  const std::complex<double> root = std::sqrt(std::complex<double>(trace * trace - 4 * det, 0));
  const std::complex<double> big = (trace + (trace < 0 ? -root : root)) / 2.0;
  return {big, det / big};
}

struct limit_case {
  const char* what;
  int n;
  ::study::tests::changes changes;
};

class StabilityLimit : public testing::TestWithParam<limit_case> {};

// |R(h lambda)| is at most 1 for both eigenvalues just below the limit and
// above 1 for one of them just above it.
TEST_P(StabilityLimit, IsWhereTheRuleBeginsToMagnifyAMode) {
  const program p = with(GetParam().n, GetParam().changes);
  const matrix m = matrix_of(p, arithmetic::program);
  const long double limit = stability_limit(p.stability, m);
  const auto lambda = eigenvalues_by_polynomial(m);
  auto worst = [&](long double h) {
    double most = 0;
    for (const auto l : lambda) {
      const std::complex<double> z = static_cast<double>(h) * l;
      const std::complex<double> r =
          p.stability == polynomial::two_stage ? 1.0 + z + z * z / 2.0 : 1.0 + z + z * z;
      most = std::max(most, std::abs(r));
    }
    return most;
  };
  EXPECT_LE(worst(limit * (1 - 1e-6L)), 1.0);
  EXPECT_GT(worst(limit * (1 + 1e-6L)), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, StabilityLimit,
    testing::Values(limit_case{"TwoStageOfTheProgramsCircuit", 1, {}}, limit_case{"ReslopeOfTheProgramsCircuit", 3, {}},
                    limit_case{"TwoStageOscillating", 2, {{"l", "0.5"}, {"c", "0.0001"}}},
                    limit_case{"ReslopeOscillating", 4, {{"l", "0.5"}, {"c", "0.0001"}}}),
    [](const testing::TestParamInfo<limit_case>& info) { return std::string(info.param.what); });

// A circuit that hardly damps its oscillation (damping 1e-12 to 1e-17 of
// its frequency) is stable for a two-stage rule only up to a step where
// |R(h lambda)| exceeds 1 by far less than the extended type resolves of
// 1: the limit against bisection of |R|^2 - 1 at fifty digits, for the
// eigenvalues as the study has them, within 1e-12, where |R| in the
// extended type puts it up to 4.5 times too far.
TEST(StabilityLimit, OfAHardlyDampedCircuitAtFiftyDigits) {
  using big = boost::multiprecision::cpp_bin_float_50;
  for (const char* r : {"1e-12", "1e-15", "1e-17"}) {
    for (const int n : {1, 3}) {
      const program p = with(n, {{"r1", r}, {"r2", r}, {"r3", r}, {"r4", r}, {"r5", "1e25"}, {"l", "0.001"},
                                 {"c", "0.001"}});
      const matrix m = matrix_of(p, arithmetic::program);
      const auto lambda = eigenvalues(m);
      ASSERT_NE(lambda[0].imag(), 0) << r;
      const big x = lambda[0].real();
      const big y = lambda[0].imag();
      // |R(h lambda)|^2 - 1 at fifty digits.
      auto excess = [&](const big& h) {
        const big zr = h * x;
        const big zi = h * y;
        const big half = p.stability == polynomial::two_stage ? big(0.5) : big(1);
        const big rr = 1 + zr + half * (zr * zr - zi * zi);
        const big ri = zi + half * 2 * zr * zi;
        return rr * rr + ri * ri - 1;
      };
      // Its first root: a fine scan up to |h lambda| = 4, then bisection.
      const big size = sqrt(x * x + y * y);
      big low = 0;
      big high = 4 / size;
      for (int k = 1; k <= 4096; ++k) {
        const big h = 4 / size * k / 4096;
        if (excess(h) > 0) {
          high = h;
          break;
        }
        low = h;
      }
      for (int k = 0; k < 200; ++k) {
        const big mid = (low + high) / 2;
        (excess(mid) > 0 ? high : low) = mid;
      }
      const big limit = stability_limit(p.stability, m);
      EXPECT_LT(static_cast<double>(abs(limit - low) / low), 1e-12) << p.name << " with r = " << r;
    }
  }
}

// The programs' circuit: eigenvalues about -7.45e3 and -8.4e2 1/s, so the
// re-slope rule (1 + z + z^2) is stable up to 1/7450 s, the two-stage
// rules (1 + z + z^2/2) up to twice that.
TEST(StabilityLimit, OfTheProgramsCircuit) {
  const matrix m = matrix_of(transient_program(1), arithmetic::program);
  const auto lambda = eigenvalues(m);
  EXPECT_NEAR(static_cast<double>(lambda[0].real()), -7451, 1);
  EXPECT_NEAR(static_cast<double>(lambda[1].real()), -843.5, 0.1);
  EXPECT_EQ(stability_limit(polynomial::reslope, m), 1 / std::fabs(lambda[0].real()));
  EXPECT_EQ(stability_limit(polynomial::two_stage, m), 2 / std::fabs(lambda[0].real()));
}

// The program's own stepping over a long interval: just below the limit
// its state stays bounded, just above it the state grows until it leaves
// the bound, and the study says when.
TEST(StabilityLimit, BoundsTheProgramsOwnStepping) {
  for (const int n : {1, 3}) {
    const program p = with(n, {{"t2", "1"}});
    const long double limit = stability_limit(p.stability, matrix_of(p, arithmetic::program));
    const step_run below = run_step(p, static_cast<float>(limit * 0.99L));
    const step_run above = run_step(p, static_cast<float>(limit * 1.01L));
    EXPECT_FALSE(below.unstable) << p.name;
    EXPECT_TRUE(above.unstable) << p.name;
    EXPECT_GT(above.left_at, p.d.t1) << p.name;
    EXPECT_LT(above.left_at, 1.0L) << p.name;
    EXPECT_FALSE(above.faulted);
  }
}

// transient3 at 0.0005 s, well above its limit: the state leaves the bound
// within the first hundredth of a second, the rows before it are kept, and
// the steps after it in the list are studied as usual.
TEST(UnstableStep, IsAResultNotTheEndOfTheStudy) {
  const program& p = transient_program(3);
  const std::vector<step_run> runs = run_steps(p, {5e-4F, 1e-4F}, arithmetic::program);
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_TRUE(runs[0].unstable);
  EXPECT_FALSE(runs[0].faulted);
  EXPECT_LT(runs[0].left_at, 0.01L);
  EXPECT_FALSE(runs[0].rows.empty());
  const state_bound bound = bound_of(p, exact_response(matrix_of(p, arithmetic::program), p.d.omega, p.d.psi, 0, p.d.t1));
  for (const row& r : runs[0].rows) {
    EXPECT_LE(std::fabs(r.u), bound.u);
    EXPECT_LT(r.time, runs[0].left_at);
  }
  EXPECT_TRUE(std::fabs(runs[0].left_u) > bound.u || std::fabs(runs[0].left_i) > bound.i);
  EXPECT_FALSE(runs[1].unstable);
  EXPECT_EQ(runs[1].rows.size(), 21U);
}

// A coil of 1e-30 H: the first step's second stage overflows the single
// precision range, where the program stops with a run-time error; in the
// rule's own arithmetic the state leaves the bound instead.
TEST(UnstableStep, WhereTheProgramsArithmeticFaults) {
  const program p = with(3, {{"l", "1e-30"}});
  const step_run program = run_step(p, 1e-4F);
  EXPECT_TRUE(program.unstable);
  EXPECT_TRUE(program.faulted);
  EXPECT_EQ(program.fault, recout::fault::overflow);
  const step_run ideal = run_step(p, 1e-4F, arithmetic::ideal);
  EXPECT_TRUE(ideal.unstable);
  EXPECT_FALSE(ideal.faulted);
  // The next study starts from clear fault flags.
  EXPECT_FALSE(run_step(transient_program(3), 1e-4F).unstable);
}

// The worst |U error| among a table's rows before or after t1.
double worst_u(const program& p, const step_run& run, int table, bool after) {
  const worst w = worst_of(p, run, table);
  return static_cast<double>(after ? w.u_after : w.u_before);
}

struct order_case {
  int n;
  int table;
  bool after_t1;
  float finer;  // the pair of steps h / finer and h / (2 finer)
  arithmetic how;
  double order;
};

class StepOrder : public testing::TestWithParam<order_case> {};

TEST_P(StepOrder, IsTheRulesOrder) {
  const order_case& c = GetParam();
  const program& p = transient_program(c.n);
  const double coarse = worst_u(p, run_step(p, p.d.h / c.finer, c.how), c.table, c.after_t1);
  const double fine = worst_u(p, run_step(p, p.d.h / (2 * c.finer), c.how), c.table, c.after_t1);
  EXPECT_NEAR(std::log2(coarse / fine), c.order, 0.15) << coarse << " then " << fine;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StepOrder,
    testing::Values(order_case{1, 1, false, 1, arithmetic::program, 2},  // trapezoidal predictor-corrector: second
                    order_case{1, 1, true, 1, arithmetic::program, 1},   // the source's extra step: first order
                    order_case{2, 1, false, 8, arithmetic::program, 2},  // midpoint: second order
                    order_case{2, 2, true, 2, arithmetic::program, 1},   // the extra step again
                    order_case{3, 1, false, 4, arithmetic::program, 1},  // re-slope: first order
                    // The rule's own arithmetic keeps the orders where the
                    // program's single precision sets a floor.
                    order_case{1, 1, false, 8, arithmetic::ideal, 2},
                    order_case{2, 1, false, 8, arithmetic::ideal, 2},
                    order_case{3, 1, false, 8, arithmetic::ideal, 1}),
    [](const testing::TestParamInfo<order_case>& info) {
      return "transient" + std::to_string(info.param.n) + "_table" + std::to_string(info.param.table) +
             (info.param.after_t1 ? "_after_t1" : "_before_t1") +
             (info.param.how == arithmetic::ideal ? "_ideal" : "");
    });

TEST(StudyRows, BelongToTheStepsTaken) {
  // transient2 shows each state beside the time its pass began: one step
  // earlier in the first table, two in the second.
  const program& p = transient_program(2);
  const auto rows = run_step(p, p.d.h).rows;
  ASSERT_EQ(rows.size(), 202U);
  const long double h = p.d.h;
  EXPECT_EQ(rows[0].time, 1 * h);
  EXPECT_NEAR(static_cast<double>(rows[0].time - rows[0].printed_t), static_cast<double>(h), 1e-9);
  EXPECT_EQ(rows[101].table, 2);
  EXPECT_EQ(rows[101].time, 102 * h);
  EXPECT_NEAR(static_cast<double>(rows[101].time - rows[101].printed_t), static_cast<double>(2 * h), 1e-9);
}

// transient1, 3 and 4 switch the source by each pass's time, off from t1 on.
// At the step t1/173 (t1 is 173 * 31033 * 2^-29 as a float, so the time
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

// The voltage after `passes` passes of the program's own stepping.
float u_after(int n, float step, std::int64_t passes) {
  float u = 0;
  const auto row = [&](real, const transient::state& s, std::int64_t steps) {
    if (steps == passes) u = s.u.value();
  };
  const transient::data d = transient_program(n).d;
  if (n == 1) transient1::run(d, step, 1.0F, row);
  if (n == 3) transient3::run(d, step, 1.0F, row);
  if (n == 4) transient4::run(d, step, 1, row);
  return u;
}

TEST_P(SourceSwitch, IsOffForAPassThatStartsAtT1) {
  const int n = GetParam();
  const program& p = transient_program(n);
  ASSERT_EQ(p.d.start.value(), 0.0F);
  const float t1 = p.d.t1.value();
  const float on_t1 = t1 / 173;
  ASSERT_EQ(time_after(173, on_t1), t1);
  float before_t1 = std::nextafter(on_t1, 0.0F);
  while (time_after(173, before_t1) >= t1) before_t1 = std::nextafter(before_t1, 0.0F);
  ASSERT_GT(time_after(174, before_t1), t1);
  const float u_173 = u_after(n, on_t1, 173) - u_after(n, before_t1, 173);
  const float u_174 = u_after(n, on_t1, 174) - u_after(n, before_t1, 174);
  EXPECT_LT(std::fabs(u_173), 1e-4F * std::fabs(u_after(n, on_t1, 173)));
  EXPECT_GT(std::fabs(u_174), 1e-2F * std::fabs(u_after(n, on_t1, 174))) << u_173 << " " << u_174;
  EXPECT_NEAR(static_cast<double>(source_overrun(p, on_t1)), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(source_overrun(p, before_t1)), before_t1, 1e-9);
}

// At a step short enough for the accumulated time to lag by many steps,
// the source goes off as late as the program's own loop says: at 2.1e-7 s
// transient1's time falls about 4.4e-6 s behind by t1.
TEST(SourceOverrun, IsCountedWithTheProgramsOwnLoop) {
  const program& p = transient_program(1);
  const float step = 2.1e-7F;
  std::int64_t on = 0;
  float t = 0;
  for (std::int64_t n = 0; n < static_cast<std::int64_t>(passes_at(p, step)); ++n) {
    on += t < p.d.t1.value() ? 1 : 0;
    t += step;
  }
  const long double expected = static_cast<long double>(on) * step - p.d.t1.value();
  EXPECT_EQ(source_overrun(p, step), expected);
  EXPECT_NEAR(static_cast<double>(expected), 4.4e-6, 0.1e-6);
}

INSTANTIATE_TEST_SUITE_P(Programs, SourceSwitch, testing::Values(1, 3, 4),
                         [](const testing::TestParamInfo<int>& info) {
                           return "transient" + std::to_string(info.param);
                         });

}  // namespace

namespace {

// A value that is not a finite number never passes as a result: a study
// whose exact value, error, floor, bound or order is one is named, with
// what and where, so that the tool can end it in failure.
struct not_finite_case {
  const char* what;
  void (*plant)(std::vector<step_run>& runs, state_bound& bound);
  std::string message;
};

class NotFinite : public testing::TestWithParam<not_finite_case> {};

TEST_P(NotFinite, IsNamedWhereverItLies) {
  const program& p = transient_program(3);
  state_bound bound{};
  std::vector<step_run> runs = run_steps(p, {5e-4F, 1e-4F, 5e-5F}, arithmetic::program, nullptr, &bound);
  ASSERT_EQ(not_finite(p, runs, bound), std::nullopt) << "the study as it is";
  GetParam().plant(runs, bound);
  EXPECT_EQ(not_finite(p, runs, bound).value_or("all finite"), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NotFinite,
    testing::Values(
        not_finite_case{"ExactCurrent", [](std::vector<step_run>& r, state_bound&) { r[1].rows[4].i_exact = NAN; },
                        "the exact response at t = 0.004 s is not a finite number"},
        not_finite_case{"ExactVoltage", [](std::vector<step_run>& r, state_bound&) { r[2].rows[20].u_exact = -INFINITY; },
                        "the exact response at t = 0.02 s is not a finite number"},
        not_finite_case{"Floor", [](std::vector<step_run>& r, state_bound&) { r[2].rows[3].u_floor = NAN; },
                        "the estimate of the floor at t = 0.003 s of the step 4.99999987e-05 s is not a finite number"},
        not_finite_case{"Bound", [](std::vector<step_run>&, state_bound& b) { b.u = NAN; },
                        "the bound of the states is not a finite number"},
        not_finite_case{"WhereAStepLeftTheBound",
                        [](std::vector<step_run>& r, state_bound&) { r[0].left_exact.i = INFINITY; },
                        "the exact response at t = 0.0015 s is not a finite number"},
        // Errors of 1e4000 and 1e-4000 V: each finite, their ratio not.
        not_finite_case{"Order",
                        [](std::vector<step_run>& r, state_bound&) {
                          for (row& x : r[1].rows) x.u = x.u_exact + (x.time < 0.01L ? 1e4000L : 0);
                          for (row& x : r[2].rows) x.u_exact = x.u = x.time < 0.01L ? 0 : x.u;
                          for (row& x : r[2].rows) x.u += x.time < 0.01L ? 1e-4000L : 0;
                        },
                        "the order between the steps 9.99999975e-05 and 4.99999987e-05 s is not a finite number"}),
    [](const testing::TestParamInfo<not_finite_case>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// After t1 the program's error is measured against the rule's own run with
// the source switched off at the program's pass: at 2e-5 s transient1's
// source goes off at t1 itself, the rule's own a step later; at 2e-6 s the
// other way round. The run switched as the program has the program's
// error after t1 but for the arithmetic, where the rule's own run alone
// would differ by the extra step.
TEST(RuleOwnRun, SwitchesTheSourceOffAtTheProgramsPass) {
  const program& p = transient_program(1);
  for (const float step : {2e-5F, 2e-6F}) {
    const step_run run = run_step(p, step);
    const step_run alone = run_step(p, step, arithmetic::ideal);
    ASSERT_TRUE(run.rule_own.has_value());
    EXPECT_TRUE(run.rule_own_alike);
    EXPECT_GT(std::fabs(run.overrun - alone.overrun), step / 2) << "the two loops switch at different passes";
    const long double program_after = worst_of(p, run, 1).u_after;
    const long double own_after = (*run.rule_own)[0].u_after;
    const long double alone_after = worst_of(p, alone, 1).u_after;
    // Within a factor of two of the program's, where the rule's own run
    // alone is 1000 times off.
    EXPECT_LT(std::fabs(std::log(own_after / program_after)), std::log(2.0L)) << step;
    EXPECT_GT(std::fabs(std::log(alone_after / program_after)), std::log(100.0L)) << step;
  }
}

// Where the program's time runs ahead of its passes so that no float lies
// between two of the rule's own pass times, its run cannot switch at the
// program's pass: after t1 the floor's estimate alone judges the step.
TEST(RuleOwnRun, WhereNoFloatLiesBetweenItsPassesTheEstimateJudges) {
  // Near 10 s a float's spacing is 9.5e-7 s: a step of 6e-7 s adds a whole
  // spacing to the program's time at every pass.
  for (const auto& [t1, alike] : {std::pair{"10.003", true}, std::pair{"10.0032", false}}) {
    const program p = with(1, {{"start", "10"}, {"t1", t1}, {"t2", "10.01"}, {"h", "6e-7"}});
    const step_run run = run_step(p, 6e-7F);
    ASSERT_FALSE(run.unstable) << t1;
    ASSERT_TRUE(run.rule_own.has_value()) << t1;
    EXPECT_EQ(run.rule_own_alike, alike) << t1;
    const worst w = worst_of(p, run, 1);
    ASSERT_TRUE(w.any_after);
    if (!alike) {
      EXPECT_EQ(at_floor(run, 1, true, w), w.u_after <= w.u_after_floor) << t1;
    }
  }
}

// The floor's estimate of each row, formed as its comment says: the
// forced response's slope times the lag of the program's time before t1,
// the largest such lag decaying as the slowest mode after it, plus the
// unit roundoff times sqrt(k) times the largest |U| of the rows so far,
// over the k passes to the row. A floor twice as large, or the extended
// type's unit roundoff in the program's arithmetic, fails.
TEST(FloorEstimate, IsTheLagAndTheRandomWalkOfTheRoundings) {
  for (const int n : {1, 2, 3, 4}) {
    const program& p = transient_program(n);
    for (const arithmetic how : {arithmetic::program, arithmetic::ideal}) {
      const exact_response exact(matrix_of(p, how), p.d.omega, p.d.psi, p.d.start, p.d.t1);
      const step_run run = run_step(p, p.d.h / 4, how);
      const long double unit = how == arithmetic::program ? 0x1p-24L : std::numeric_limits<extended>::epsilon() / 2;
      const auto lambda = eigenvalues(matrix_of(p, how));
      const long double slowest = std::min(std::fabs(lambda[0].real()), std::fabs(lambda[1].real()));
      long double largest_u = 0;
      long double lag_u = 0;
      int checked = 0;
      for (const row& r : run.rows) {
        largest_u = std::max(largest_u, std::fabs(r.u_exact));
        // transient2 shows the state after its pass.
        const long double pass = n == 2 ? r.time - run.step : r.time;
        long double lag = 0;
        if (how == arithmetic::program && r.table == 1 && pass < p.d.t1) {
          lag = std::fabs(exact.forced_slope(pass).u) * std::fabs(r.printed_t - pass);
          lag_u = std::max(lag_u, lag);
        } else if (r.time >= p.d.t1) {
          lag = lag_u * std::exp(-slowest * (r.time - p.d.t1));
        }
        const long double k = std::max(1.0L, (r.time - p.d.start) / run.step);
        const long double expected = lag + unit * std::sqrt(k) * largest_u;
        EXPECT_NEAR(static_cast<double>(r.u_floor), static_cast<double>(expected), 1e-12 * static_cast<double>(expected))
            << p.name << " at t = " << static_cast<double>(r.time);
        ++checked;
      }
      EXPECT_GT(checked, 20);
    }
  }
}

}  // namespace

namespace {

// U's worst error set to `before` and `after` on the two sides of t1 at
// every row of a run.
void plant_u_errors(const program& p, step_run& run, long double before, long double after) {
  for (row& r : run.rows) r.u = r.u_exact + (r.time < p.d.t1 ? before : after);
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// An error that grows as the step shrinks is told side by side of t1, each
// pair of steps once with its own order; an error that changes by a tenth
// of a per cent (an order of -0.0014) does not grow as printed, and no
// order is "-0.00".
TEST(Verdict, TellsAGrowingErrorOnEachSideOfT1Apart) {
  const program& p = transient_program(1);
  std::vector<step_run> runs = run_steps(p, {1e-4F, 5e-5F, 2.5e-5F}, arithmetic::ideal);
  plant_u_errors(p, runs[0], 1e-3L, 1e-3L);
  plant_u_errors(p, runs[1], 1.001e-3L, 2e-3L);
  plant_u_errors(p, runs[2], 2e-3L, 4e-3L);
  const std::vector<std::string> lines = verdict_lines(p, runs);
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  EXPECT_TRUE(has_line(lines, "Before t1 U's error grows as the step shrinks from 5e-05 to 2.5e-05 s (-1.00), above "
                              "the floor."))
      << all;
  EXPECT_TRUE(has_line(lines, "After t1 U's error grows as the step shrinks from 0.0001 to 5e-05 s (-1.00) and from "
                              "5e-05 to 2.5e-05 s (-1.00), above the floor."))
      << all;
  EXPECT_EQ(all.find("-0.00"), std::string::npos) << all;
}

}  // namespace
