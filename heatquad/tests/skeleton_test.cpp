// The sampling loops of the skeleton with each program's grid and
// breakpoint: how many passes each loop makes, which samples take which
// piece, and where the samples lie.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quadrature.hpp"

namespace {

using heatquad::extended;
using heatquad::real;

enum class comparison { late_from_break, late_after_break };

// A pulse that records every evaluation: the early piece is 1 and the late
// piece 2, so the squares tell the pieces apart in the sums too.
struct recorded {
  float t_break = 0;
  comparison rule = comparison::late_from_break;
  std::vector<extended> early_at;
  std::vector<extended> late_at;
  std::vector<extended> late_central_at;
};
recorded probe;

bool late_piece_at(extended t) {
  return probe.rule == comparison::late_from_break ? t >= probe.t_break : t > probe.t_break;
}
extended early(extended x) {
  probe.early_at.push_back(x);
  return 1;
}
extended late(extended x) {
  probe.late_at.push_back(x);
  return 2;
}
extended late_central(extended x) {
  probe.late_central_at.push_back(x);
  return 2;
}

struct program_case {
  const char* name;
  float t_start;
  float t_end;
  float t_break;
  comparison rule;
  // Samples on the early piece in the left, right, central, inner, odd and
  // even loops.
  std::array<int, 6> early_samples;
};

class Sampling : public testing::TestWithParam<program_case> {};

TEST_P(Sampling, TakesTheEarlyPieceUpToTheBreakpoint) {
  const program_case& c = GetParam();
  const heatquad::grid g = heatquad::make_grid(1.88F, c.t_start, c.t_end, 100.0F);
  probe = recorded{c.t_break, c.rule, {}, {}, {}};
  const heatquad::sums s = heatquad::sample(g, heatquad::make_pulse(late_piece_at, early, late, late_central));

  // Passes: 100, 100, 100, 99, 50, 49. A sum of n early and m late samples
  // is n + 4m, exact in single precision.
  const std::array<int, 6> passes{100, 100, 100, 99, 50, 49};
  const std::array<real, 6> sum{s.left, s.right, s.central, s.inner, s.odd, s.even};
  int early_total = 0;
  int late_total = 0;
  for (std::size_t k = 0; k < 6; ++k) {
    const int late_samples = passes[k] - c.early_samples[k];
    EXPECT_EQ(sum[k].value(), static_cast<float>(c.early_samples[k] + 4 * late_samples)) << "loop " << k;
    early_total += c.early_samples[k];
    if (k != 2) late_total += late_samples;
  }
  EXPECT_EQ(static_cast<int>(probe.early_at.size()), early_total);
  EXPECT_EQ(static_cast<int>(probe.late_at.size()), late_total);
  EXPECT_EQ(static_cast<int>(probe.late_central_at.size()), 100 - c.early_samples[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Sampling,
    testing::Values(
        program_case{"heatquad1", 0.0F, 0.005F, 0.0005F, comparison::late_from_break, {11, 10, 10, 10, 5, 5}},
        program_case{"heatquad2", 0.0F, 0.005F, 0.0006F, comparison::late_from_break, {13, 12, 12, 12, 6, 6}},
        program_case{"heatquad3", 0.01F, 0.014F, 0.0105F, comparison::late_from_break, {13, 12, 12, 12, 6, 6}},
        program_case{"heatquad4", 0.0F, 0.005F, 0.0004F, comparison::late_after_break, {9, 8, 8, 8, 4, 4}}),
    [](const testing::TestParamInfo<program_case>& info) { return std::string(info.param.name); });

// passes_of counts what the loops do: with the early piece 1 everywhere each
// sum is its loop's number of passes. On some counts the rounded step makes
// a loop one pass short (300 and 10000 subintervals of [0, 0.005]; 10 and 14
// of [0.01, 0.014]).
struct passes_case {
  float t_start;
  float t_end;
  float subintervals;
  std::array<int, 6> passes;  // left, right, central, inner, odd, even
};

class PassesOf : public testing::TestWithParam<passes_case> {};

TEST_P(PassesOf, CountsThePassesEachLoopMakes) {
  const passes_case& c = GetParam();
  const heatquad::grid g = heatquad::make_grid(1.88F, c.t_start, c.t_end, c.subintervals);
  probe = recorded{1.0F, comparison::late_from_break, {}, {}, {}};
  const heatquad::sums s = heatquad::sample(g, heatquad::make_pulse(late_piece_at, early, late, late_central));
  const heatquad::passes p = heatquad::passes_of(g);
  const std::array<real, 6> sum{s.left, s.right, s.central, s.inner, s.odd, s.even};
  const std::array<std::int32_t, 6> counted{p.left, p.right, p.central, p.inner, p.odd, p.even};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(counted[k], c.passes[k]) << "loop " << k;
    EXPECT_EQ(sum[k].value(), static_cast<float>(counted[k])) << "loop " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, PassesOf,
    testing::Values(passes_case{0.0F, 0.005F, 100.0F, {100, 100, 100, 99, 50, 49}},
                    passes_case{0.0F, 0.005F, 300.0F, {299, 299, 299, 298, 149, 148}},
                    passes_case{0.0F, 0.005F, 10000.0F, {9999, 9999, 9999, 9998, 4999, 4998}},
                    passes_case{0.01F, 0.014F, 100.0F, {100, 100, 100, 99, 50, 49}},
                    passes_case{0.01F, 0.014F, 10.0F, {9, 9, 9, 8, 4, 3}},
                    passes_case{0.01F, 0.014F, 14.0F, {13, 13, 13, 12, 6, 5}}),
    [](const testing::TestParamInfo<passes_case>& info) {
      return "from_" + std::to_string(static_cast<int>(info.param.t_start * 1000)) + "ms_n" +
             std::to_string(static_cast<int>(info.param.subintervals));
    });

TEST(Sampling, GridTimesAreNeverRoundedWhileALoopRuns) {
  const heatquad::grid g = heatquad::make_grid(1.88F, 0.01F, 0.014F, 100.0F);
  EXPECT_EQ(g.step.value(), 4.0000006e-05F);
  probe = recorded{1.0F, comparison::late_from_break, {}, {}, {}};
  heatquad::sample(g, heatquad::make_pulse(late_piece_at, early, late, late_central));
  // Every loop but the central one samples its grid times with the early
  // piece here; the left loop comes first.
  const extended step = g.step;
  ASSERT_GE(probe.early_at.size(), 100U);
  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(probe.early_at[static_cast<std::size_t>(k)], extended{g.t_start} + k * step) << k;
  }
  // The right loop's last time is its first plus 99 steps, not t_end.
  const real right_first = g.t_start + step;
  EXPECT_EQ(probe.early_at[199], extended{right_first} + 99 * step);
  EXPECT_NE(probe.early_at[199], extended{g.t_end});
}

TEST(Sampling, TheCentralLoopSamplesMidpointsButChoosesByTheRightEnd) {
  // Breakpoint between a midpoint and its right end: the subinterval
  // ending at grid point 9 has its midpoint below 0.00044 and its end above.
  const heatquad::grid g = heatquad::make_grid(1.88F, 0.0F, 0.005F, 100.0F);
  probe = recorded{0.00044F, comparison::late_from_break, {}, {}, {}};
  heatquad::sample(g, heatquad::make_pulse(late_piece_at, early, late, late_central));
  ASSERT_EQ(probe.late_central_at.size(), 92U);
  const extended t = extended{real(g.t_start + g.step)} + 8 * extended{g.step};
  EXPECT_EQ(probe.late_central_at[0], ((t - g.step) + t) / 2);
  EXPECT_LT(probe.late_central_at[0], 0.00044F);
}

TEST(Rules, CombineTheSumsAsWritten) {
  const heatquad::grid g = heatquad::make_grid(2.0F, 0.0F, 1.0F, 4.0F);
  heatquad::sums s;
  s.left = 1.0F;
  s.right = 2.0F;
  s.central = 3.0F;
  s.inner = 4.0F;
  s.odd = 5.0F;
  s.even = 6.0F;
  const heatquad::integrals in = heatquad::rectangle_rules(g, s);
  EXPECT_EQ(in.left.value(), 0.25F);
  EXPECT_EQ(in.right.value(), 0.5F);
  EXPECT_EQ(in.central.value(), 0.75F);
  EXPECT_EQ(heatquad::trapezoid_rule(g, s, 1.0F, 3.0F).value(), 1.5F);                       // (2 + 4) / 4
  EXPECT_EQ(heatquad::simpson_rule(g, s, 1.0F, 2.0F).value(), static_cast<float>(35.0L / 12));  // (3 + 20 + 12) / 4 / 3
}

}  // namespace
