// The heat study: its exact integrals against an independent quadrature,
// and the orders its rules show.
#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/multiprecision/cpp_dec_float.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "edited_problem.hpp"
#include "heat_study.hpp"
#include "orders.hpp"
#include "heatquad1.hpp"
#include "heatquad2.hpp"
#include "heatquad3.hpp"
#include "heatquad4.hpp"
#include "process.hpp"

namespace {

using heatquad::extended;
using heatquad::integrals;
using heatquad::make_grid;
using namespace heatquad::study;

struct pieces {
  int n;
  std::function<extended(extended)> early;
  std::function<extended(extended)> late;
};

// The pieces of each program with its built-in data, in the extended type.
template <class Data>
pieces pieces_of(int n) {
  return {n, [](extended x) { return current_early(Data{}, x); }, [](extended x) { return current_late(Data{}, x); }};
}

class ExactIntegral : public testing::TestWithParam<pieces> {};

// Gauss-Kronrod on each piece, evaluated in the extended type, agrees with
// the exact rational integral to the precision the pieces keep (heatquad3's
// early piece is a difference of nearly equal terms).
TEST_P(ExactIntegral, AgreesWithGaussKronrod) {
  const program& p = heat_program(GetParam().n);
  auto square = [](const std::function<extended(extended)>& f) {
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
                         testing::Values(pieces_of<heatquad1::data>(1), pieces_of<heatquad2::data>(2),
                                         pieces_of<heatquad3::data>(3), pieces_of<heatquad4::data>(4)),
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
    if (r.at_floor || rows[k - 1][static_cast<std::size_t>(GetParam().rule)].at_floor) {
      EXPECT_FALSE(r.order.has_value()) << "no order from rounding, at " << r.subintervals;
      continue;
    }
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

// A count whose loops miss a pass shows the program's value, but no order
// is taken to or from it: the next count's order is against the last count
// whose loops made their passes.
TEST(StudyRules, KeepsALostPassOutOfEveryOrder) {
  const program& p = heat_program(1);
  const auto rows = study_rules(p, {200, 300, 400}, exact_answer_of(p));
  ::study::progress silent;
  const integrals at_300 = p.integrate(make_grid(p.resistance, p.t_start, p.t_end, 300.0F), silent);
  EXPECT_EQ(rows[1][0].integral, at_300.left.value());
  EXPECT_EQ(rows[1][4].integral, at_300.simpson.value());
  for (std::size_t r = 0; r < rule_count; ++r) {
    SCOPED_TRACE(rule_names[r]);
    EXPECT_EQ(rows[1][r].how, standing::wrong_passes);
    EXPECT_FALSE(rows[1][r].order.has_value());
    ASSERT_TRUE(rows[2][r].order.has_value());
    EXPECT_EQ(rows[2][r].order_against, 200);
    const long double expected = std::log(std::fabs(rows[0][r].error / rows[2][r].error)) / std::log(2.0L);
    EXPECT_EQ(*rows[2][r].order, expected);
  }
  EXPECT_STREQ(rows[1][0].loop, "left");
  EXPECT_EQ(rows[1][0].passes, 299);
  EXPECT_EQ(rows[1][0].passes_needed, 300);
  EXPECT_STREQ(rows[1][3].loop, "inner");
  EXPECT_EQ(rows[1][3].passes, 298);
  EXPECT_EQ(rows[1][3].passes_needed, 299);
  // Simpson's rule names the first of its loops that falls short: the odd
  // points, 149 of 150 (the even ones make 148 of 149).
  EXPECT_STREQ(rows[1][4].loop, "odd");
  EXPECT_EQ(rows[1][4].passes, 149);
  EXPECT_EQ(rows[1][4].passes_needed, 150);
}

// Counts that do not double: log(|E(m)| / |E(n)|) / log(n / m).
TEST(StudyRules, TakesOrdersBetweenCountsThatDoNotDouble) {
  const program& p = heat_program(3);
  const auto rows = study_rules(p, {100, 1000, 10000}, exact_answer_of(p));
  for (std::size_t r = 0; r < rule_count; ++r) {
    SCOPED_TRACE(rule_names[r]);
    for (std::size_t k = 1; k < 3; ++k) {
      ASSERT_EQ(rows[k][r].how, standing::computed);
      if (rows[k][r].at_floor || rows[k - 1][r].at_floor) {
        EXPECT_FALSE(rows[k][r].order.has_value()) << "no order from rounding";
        continue;
      }
      ASSERT_TRUE(rows[k][r].order.has_value());
      const long double expected = std::log(std::fabs(rows[k - 1][r].error / rows[k][r].error)) / std::log(10.0L);
      EXPECT_EQ(*rows[k][r].order, expected);
    }
  }
}

// At heatquad1's 800 and 1600 subintervals the central rule's error lies
// within single-precision rounding, at 400 it does not.
TEST(StudyRules, MarksTheSinglePrecisionFloor) {
  const program& p = heat_program(1);
  const auto rows = study_rules(p, {400, 800, 1600}, exact_answer_of(p));
  EXPECT_FALSE(rows[0][2].at_floor);
  EXPECT_TRUE(rows[1][2].at_floor);
  EXPECT_TRUE(rows[2][2].at_floor);
  EXPECT_FALSE(rows[2][0].at_floor) << "the left rule's error is far above rounding";
  EXPECT_EQ(floor_of(400), std::ldexp(20.0L, -24));
}

// The verdict on one rule from made-up orders: the last three pairs whose
// ends lie above the floor must agree within 0.25 on a whole order.
struct verdict_case {
  const char* what;
  std::vector<double> orders;   // against the previous count, from the second count on
  std::vector<bool> at_floor;   // per count, from the first
  std::optional<int> order;
  int pairs;
};

class Verdict : public testing::TestWithParam<verdict_case> {};

TEST_P(Verdict, NamesAnOrderOnlyWhereTheOrdersAgree) {
  const verdict_case& c = GetParam();
  std::vector<std::array<rule_result, rule_count>> rows(c.orders.size() + 1);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    rule_result& x = rows[k][0];
    x.subintervals = 100 << k;
    x.at_floor = k < c.at_floor.size() && c.at_floor[k];
    if (k > 0) x.order = c.orders[k - 1];
  }
  const rule_verdict v = verdict_of(rows, 0);
  EXPECT_EQ(v.order, c.order);
  EXPECT_EQ(v.pairs, c.pairs);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Verdict,
    testing::Values(verdict_case{"Agreeing", {1.9, 2.1, 2.2}, {}, 2, 3},
                    verdict_case{"AtTheTolerance", {1.75, 2.25}, {}, 2, 2},
                    verdict_case{"JustPastTheTolerance", {1.74, 2.0}, {}, std::nullopt, 2},
                    verdict_case{"OnlyTheLastThreeCount", {5.0, 1.0, 1.1, 0.9}, {}, 1, 3},
                    verdict_case{"Erratic", {4.95, 0.45, 0.79, 0.90}, {}, std::nullopt, 3},
                    verdict_case{"OnePairIsTooFew", {2.0}, {}, std::nullopt, 1},
                    verdict_case{"FloorPairsLeftOut", {2.03, 2.04, 2.69, 0.60}, {false, false, false, true, true}, 2, 2},
                    // heatquad1's central rule at 400, 1600, 200, 100: the pair
                    // from the floor at 1600 to 200 is left out as well.
                    verdict_case{"EarlierCountAtTheFloor", {1.65, 1.78, 2.03}, {false, true, false, false}, std::nullopt, 1},
                    verdict_case{"NoOrderBelowFirst", {0.5, 0.4, 0.6}, {}, std::nullopt, 3},
                    // A high order is an order when three agree on it.
                    verdict_case{"SeventhOrder", {7.1, 6.9, 7.05}, {}, 7, 3},
                    verdict_case{"NotANumber", {2.0, std::nan(""), 2.0}, {}, std::nullopt, 3}),
    [](const testing::TestParamInfo<verdict_case>& info) { return std::string(info.param.what); });

// What the default study of each program concludes, rule by rule.
struct program_verdict {
  int n;
  std::array<std::optional<int>, rule_count> orders;
  std::vector<int> central_floor;
};

class DefaultVerdict : public testing::TestWithParam<program_verdict> {};

TEST_P(DefaultVerdict, FollowsTheOrders) {
  const program& p = heat_program(GetParam().n);
  const auto rows = study_rules(p, {100, 200, 400, 800, 1600}, exact_answer_of(p));
  for (std::size_t r = 0; r < rule_count; ++r) {
    EXPECT_EQ(verdict_of(rows, r).order, GetParam().orders[r]) << rule_names[r];
  }
  EXPECT_EQ(verdict_of(rows, 2).floor_counts, GetParam().central_floor);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DefaultVerdict,
    testing::Values(program_verdict{1, {1, 1, 2, 1, 1}, {800, 1600}}, program_verdict{2, {1, 1, 2, 1, 1}, {1600}},
                    program_verdict{3, {std::nullopt, std::nullopt, std::nullopt, 1, std::nullopt}, {}},
                    program_verdict{4, {1, 1, 2, 1, 1}, {800, 1600}}),
    [](const testing::TestParamInfo<program_verdict>& info) { return "heatquad" + std::to_string(info.param.n); });

// heatquad3's breakpoint lies halfway between grid points 12 and 13 at
// 100 subintervals, on a node at 200; heatquad2's, at 0.0006 s on
// [0, 0.005], at 13.2 cells of 110 subintervals: 0.2 of a cell, then 0.4,
// 0.8 and 0.6 at 220, 440 and 880.
TEST(OrderName, NamesEveryOrder) {
  EXPECT_EQ(::study::order_name(1), "first");
  EXPECT_EQ(::study::order_name(7), "seventh");
  EXPECT_EQ(::study::order_name(10), "tenth");
  EXPECT_EQ(::study::order_name(11), "11th");
  EXPECT_EQ(::study::order_name(21), "21st");
  EXPECT_EQ(::study::order_name(22), "22nd");
  EXPECT_EQ(::study::order_name(23), "23rd");
  EXPECT_EQ(::study::order_name(112), "112th");
}

TEST(BreakpointPlace, OnANodeInTheMiddleOrAFractionOfTheCell) {
  EXPECT_EQ(breakpoint_place(heat_program(3), 100), "mid-cell");
  EXPECT_EQ(breakpoint_place(heat_program(3), 200), "node");
  EXPECT_EQ(breakpoint_place(heat_program(1), 100), "node");
  EXPECT_EQ(breakpoint_place(heat_program(1), 3), "0.30");
  const std::vector<std::string> places{"0.20", "0.40", "0.80", "0.60", "0.20"};
  const std::vector<int> counts{110, 220, 440, 880, 1760};
  for (std::size_t k = 0; k < counts.size(); ++k) {
    EXPECT_EQ(breakpoint_place(heat_program(2), counts[k]), places[k]) << counts[k];
  }
  EXPECT_NEAR(static_cast<double>(breakpoint_fraction(heat_program(2), 110)), 0.2, 1e-5);
}

// A problem of the program's own data with some values changed.
program with(int n, const ::study::tests::changes& edits) {
  const program& built_in = heat_program(n);
  return heat_program_of(
      ::study::tests::edited_problem(*built_in.quantities, built_in.values, edits, heat_quantities()));
}

// A breakpoint close to a node, though not on it, is named at as many
// decimals as keep it off the node: on [0, 2^-7] with the breakpoint at its
// end, the rounded steps put it 0.0025 of a cell past a node at 10^6
// subintervals, 0.00076 at 300000 and 0.99967 at 30000.
TEST(BreakpointPlace, NearANodeIsNoNode) {
  const program p = with(2, {{"t_start", "0"}, {"t_end", "0.0078125"}, {"t_break", "0.0078125"}});
  EXPECT_EQ(breakpoint_place(p, 1000000), "0.003");
  EXPECT_EQ(breakpoint_place(p, 300000), "0.001");
  EXPECT_EQ(breakpoint_place(p, 30000), "0.9997");
  EXPECT_EQ(breakpoint_place(p, 1000), "node");
}

// Values beyond a double's range in the rule's own arithmetic, as this
// process computes it: integrals of about 2.8e345, the heats of integrals
// of about 1e300, and integrals of about 1e-357. Where the evaluation type
// holds them, they are values, finite and as they are; where it does not,
// those above are faults, and no infinity passes as a value.
TEST(IdealArithmetic, HoldsValuesBeyondADoubleWhereItsTypeDoes) {
  // What the machine's evaluation type makes of such values: the square of
  // a current of 3e38 (3e38)^3 A times a hundred steps of 3e36 s, 1e10 ohm
  // times 1e301, and the square of 1e-45 (1e-38)^3 A times 2.5e-39 s.
  volatile extended big = 3e38L;
  volatile extended small = 1e-38L;
  const extended current = big * (big * big * big);
  const extended slight = 1e-45L * (small * small * small);
  const bool wide = std::isfinite(current * current * 100 * 3e36L) && std::isfinite(big / 3e28L * 1e301L) &&
                    slight * slight * 2.5e-39L != 0;
  const auto ideal = [](const program& p) { return study_rules(p, {4}, exact_answer_of(p), arithmetic::ideal); };
  const auto huge = ideal(with(2, {{"resistance", "3e38"}, {"t_end", "3e38"}, {"t_break", "1e38"}, {"late_cubic", "3e38"}}));
  const auto hot = ideal(with(2, {{"resistance", "1e10"}, {"t_end", "3e38"}, {"t_break", "0"}, {"late_slope", "0"},
                                  {"late_curvature", "0"}, {"late_cubic", "5.6e15"}}));
  const auto tiny = ideal(with(2, {{"t_start", "0"}, {"t_end", "1e-38"}, {"t_break", "0"}, {"late_constant", "0"},
                                   {"late_slope", "0"}, {"late_curvature", "0"}, {"late_cubic", "1e-45"}}));
  constexpr long double double_max = std::numeric_limits<double>::max();
  for (std::size_t r = 0; r < rule_count; ++r) {
    SCOPED_TRACE(rule_names[r]);
    const rule_result& a = huge[0][r];
    const rule_result& b = hot[0][r];
    const rule_result& c = tiny[0][r];
    ASSERT_EQ(c.how, standing::computed);
    if (wide) {
      ASSERT_EQ(a.how, standing::computed);
      EXPECT_TRUE(std::isfinite(a.integral) && a.integral > double_max) << a.integral;
      ASSERT_EQ(b.how, standing::computed);
      EXPECT_TRUE(b.integral < double_max && std::isfinite(b.heat) && b.heat > double_max) << b.heat;
      EXPECT_TRUE(c.integral != 0 && std::fabs(c.integral) < std::numeric_limits<double>::min()) << c.integral;
    } else {
      EXPECT_EQ(a.how, standing::fault);
      EXPECT_EQ(b.how, standing::fault);
    }
  }
}

// heatquad2 with the late piece made the early one: no jump and no kink,
// so in the rule's own arithmetic each rule shows its textbook order, and
// the counts that lose a pass in the program's arithmetic lose none.
TEST(IdealArithmetic, GivesTheTextbookOrdersOfASmoothPulse) {
  const program p = with(2, {{"late_constant", "0"}, {"late_slope", "-771.65"}, {"late_curvature", "-1000000"},
                             {"late_cubic", "0"}});
  const exact_answer exact = exact_answer_of(p);
  ASSERT_EQ(exact.jump, 0);
  const auto rows = study_rules(p, {100, 200, 400, 800}, exact, arithmetic::ideal);
  const std::array<double, rule_count> orders{1, 1, 2, 2, 4};
  for (std::size_t r = 0; r < rule_count; ++r) {
    for (std::size_t k = 1; k < rows.size(); ++k) {
      ASSERT_TRUE(rows[k][r].order.has_value());
      EXPECT_NEAR(static_cast<double>(*rows[k][r].order), orders[r], 0.1) << rule_names[r] << " at " << rows[k][r].subintervals;
    }
  }
  const auto lost = study_rules(p, {300}, exact, arithmetic::ideal);
  for (std::size_t r = 0; r < rule_count; ++r) EXPECT_EQ(lost[0][r].how, standing::computed) << rule_names[r];
  const auto program_lost = study_rules(p, {300}, exact);
  EXPECT_EQ(program_lost[0][0].how, standing::wrong_passes);
}

// heatquad4's trapezoid and Simpson rules take the built-in end current at
// every count, not only on the report's grid: an end current edited to 0.5
// moves them by (0.5^2 - i_end^2) h / 2 and (0.5^2 - i_end^2) h / 3, and
// leaves the rectangles as they were.
TEST(StudyRules, TakeHeatquad4sBuiltInEndCurrentAtEveryCount) {
  const program& built_in = heat_program(4);
  const program edited = with(4, {{"end_current", "0.5"}});
  const long double i_end = -0.09436599F;
  for (const int n : {100, 200, 400, 1000}) {
    const study_row a = study_rules(built_in, {n}, exact_answer_of(built_in))[0];
    const study_row b = study_rules(edited, {n}, exact_answer_of(edited))[0];
    const long double change = (0.25L - i_end * i_end) * (0.005L / n);
    for (std::size_t r = 0; r < rule_count; ++r) {
      ASSERT_EQ(a[r].how, standing::computed) << rule_names[r] << " at " << n;
      ASSERT_EQ(b[r].how, standing::computed) << rule_names[r] << " at " << n;
    }
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(b[r].integral, a[r].integral) << rule_names[r] << " at " << n;
    EXPECT_NEAR(static_cast<double>((b[3].integral - a[3].integral) / (change / 2)), 1.0, 1e-4) << n;
    EXPECT_NEAR(static_cast<double>((b[4].integral - a[4].integral) / (change / 3)), 1.0, 1e-4) << n;
  }
}

// A pulse whose square overflows the single-precision range: the program's
// arithmetic faults at every count, and the study says so instead of ending.
TEST(StudyRules, TakesAFaultAsAResult) {
  const program p = with(2, {{"early_slope", "1e30"}});
  const auto rows = study_rules(p, {100, 200}, exact_answer_of(p));
  for (std::size_t r = 0; r < rule_count; ++r) {
    EXPECT_EQ(rows[0][r].how, standing::fault) << rule_names[r];
    EXPECT_EQ(rows[0][r].fault, recout::fault::overflow);
  }
  EXPECT_EQ(verdict_of(rows, 0).fault_counts, (std::vector<int>{100, 200}));
  // The next calculation starts from clear flags: the built-in data still
  // compute.
  EXPECT_EQ(study_rules(heat_program(2), {100}, exact_answer_of(heat_program(2)))[0][0].how, standing::computed);
}

// The error is the value less the exact integral, formed exactly: at 1870
// subintervals heatquad1's central rule is within 10^-11 of the integral,
// and an error formed after rounding the integral to the extended type
// would keep few of its digits.
TEST(StudyRules, FormsTheErrorExactly) {
  const program& p = heat_program(1);
  const exact_answer exact = exact_answer_of(p);
  const rule_result central = study_rules(p, {1870}, exact)[0][2];
  using decimal = boost::multiprecision::cpp_dec_float_100;
  const decimal reference = decimal(static_cast<double>(static_cast<float>(central.integral))) -
                            decimal(boost::multiprecision::numerator(exact.integral)) /
                                decimal(boost::multiprecision::denominator(exact.integral));
  EXPECT_NEAR(static_cast<double>(central.error / reference.convert_to<long double>()), 1.0, 1e-15);
}

}  // namespace

namespace {

// The lines a meter wrote, as the percents they tell.
std::vector<int> percents_in(std::FILE* file) {
  std::rewind(file);
  std::vector<int> told;
  int percent = 0;
  while (std::fscanf(file, "progress %d%%\n", &percent) == 1) told.push_back(percent);
  return told;
}

// The meter of a study in both arithmetics counts each sample of each
// loop as it is taken: every whole percent is told within one count, half
// the work is told when the program's arithmetic is done, and 100 only once
// the study says it is finished.
TEST(Progress, CountsEachSampleAndEndsOnlyWhenTheStudyIsDone) {
  const program& p = heat_program(2);
  const exact_answer exact = exact_answer_of(p);
  const std::vector<int> counts{20000};
  const std::int64_t program_work = work_of(p, counts, arithmetic::program);
  const std::int64_t ideal_work = work_of(p, counts, arithmetic::ideal);
  // The six loops of 20000 subintervals: 20000 * 3 + 19999 + 10000 + 9999.
  EXPECT_EQ(ideal_work, 99998);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ::study::progress meter(program_work + ideal_work, file);
  study_rules(p, counts, exact, arithmetic::program, &meter);
  std::vector<int> told = percents_in(file);
  std::vector<int> all(51);
  for (int k = 0; k <= 50; ++k) all[static_cast<std::size_t>(k)] = k;
  EXPECT_EQ(told, std::vector<int>(all.begin(), all.begin() + 1 + 100 * program_work / (program_work + ideal_work)));
  study_rules(p, counts, exact, arithmetic::ideal, &meter);
  told = percents_in(file);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 99) << "the whole study computed, but not yet written";
  EXPECT_EQ(told.size(), 100U) << "every percent from 0 on";
  meter.finish();
  told = percents_in(file);
  EXPECT_EQ(told.back(), 100);
  EXPECT_EQ(told.size(), 101U);
  std::fclose(file);
}

}  // namespace
