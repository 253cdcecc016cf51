// The logarithmic axes' ticks: at least two labelled ticks on any range, at
// any length, labels that stand apart wherever the axis has room for two,
// the most that fit, and each label the tick's own value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "axes.hpp"

namespace {

using plot::log_axis;

struct range_case {
  double low;
  double high;
  double margin;
  bool whole;
};

// Ranges of every kind the pictures meet: none wide (one value, a few per
// cent), less than a decade, across a digit or a decade, many decades, the
// smallest and the largest normal doubles and floats, counts of
// subintervals.
const range_case ranges[] = {
    {1, 1, 1, false},           {2e-5, 2e-5, 1.2, false},     {1.95, 2.05, 1, false},     {1.05, 1.95, 1, false},
    {3, 4, 1.25, false},        {9.5, 21, 1, false},          {0.99, 1.01, 1.01, false},  {1e-7, 1.1e-7, 1.5, false},
    {6.25e-6, 1e-4, 1.25, false}, {2.5e-5, 4e-4, 1.25, false}, {1e-9, 1e-1, 1, false},    {1e-15, 1e5, 1.5, false},
    {100, 1600, 1.2, true},     {1, 1000000, 1.2, true},
    {57, 63, 1.2, true},        {0.5, 3, 1.2, true},          {3.4028235e38, 3.4028235e38, 1.5, false},
    {1.1754944e-38, 1.1754944e-38, 1.5, false}};

// The distance of two values on an axis of `length` pixels.
double apart(const log_axis& a, double x, double y, double length) {
  return std::fabs(std::log(y / x)) / std::log(a.high() / a.low()) * length;
}

TEST(LogAxis, LabelsTwoTicksAtLeastApartWhereverTheyFit) {
  for (const range_case& r : ranges) {
    const log_axis a(r.low, r.high, r.margin, r.whole);
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", r.low, r.high);
    SCOPED_TRACE(range);
    ASSERT_TRUE(a.low() > 0 && a.high() > a.low() && std::isfinite(a.high()));
    EXPECT_LE(a.low(), r.low / r.margin * (1 + 1e-12)) << "the range holds the data";
    EXPECT_GE(a.high(), r.high * r.margin * (1 - 1e-12));
    for (const double length : {20.0, 60.0, 150.0, 400.0, 2000.0}) {
      for (const double room : {12.0, 30.0, 100.0}) {
        SCOPED_TRACE(std::to_string(length) + " px, labels " + std::to_string(room) + " px apart");
        const std::vector<double> ticks = a.ticks(length, room);
        ASSERT_GE(ticks.size(), 2U);
        std::set<std::string> labels;
        for (std::size_t k = 0; k < ticks.size(); ++k) {
          EXPECT_TRUE(ticks[k] >= a.low() && ticks[k] <= a.high()) << ticks[k];
          if (k > 0) {
            EXPECT_GT(ticks[k], ticks[k - 1]);
            // Labels that do not touch, wherever the axis has room for two
            // of them.
            if (length >= 4 * room) {
              EXPECT_GE(apart(a, ticks[k - 1], ticks[k], length), room) << ticks[k];
            }
          }
          // Each label reads as its tick's value.
          const std::string label = a.label(ticks[k]);
          EXPECT_NEAR(std::strtod(label.c_str(), nullptr) / ticks[k], 1, 1e-12) << label;
          EXPECT_LE(label.size(), a.label_chars());
          labels.insert(label);
        }
        EXPECT_EQ(labels.size(), ticks.size()) << "no two labels alike";
      }
    }
  }
}

// At the ends of the doubles' range the axis stays finite, with two ticks.
TEST(LogAxis, StaysWithinTheDoublesRange) {
  for (const auto& [low, high] : {std::pair{DBL_MAX, DBL_MAX}, std::pair{1e300, DBL_MAX}, std::pair{DBL_MIN, DBL_MIN},
                                  std::pair{DBL_MIN, 1e-300}}) {
    const log_axis a(low, high, 1.5);
    EXPECT_TRUE(a.low() >= DBL_MIN && a.high() <= DBL_MAX && a.low() < a.high()) << low << " " << high;
    EXPECT_GE(a.ticks(300, 30).size(), 2U) << low << " " << high;
  }
}

// The most labels that fit: every digit where there is room, the 1s, 2s
// and 5s, then the decades, then every other decade.
TEST(LogAxis, LabelsTheMostThatFit) {
  const log_axis a(1e-9, 1e-1, 1);
  EXPECT_EQ(a.ticks(300, 30), (std::vector<double>{1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1}));
  EXPECT_EQ(a.ticks(150, 30), (std::vector<double>{1e-9, 1e-7, 1e-5, 1e-3, 1e-1}));
  const log_axis counts(100, 1600, 1.2, true);
  EXPECT_EQ(counts.ticks(460, 52), (std::vector<double>{100, 200, 500, 1000}));
  EXPECT_EQ(counts.label(1000), "1000");
  const log_axis short_one(3, 4, 1.25);
  EXPECT_EQ(short_one.ticks(400, 40), (std::vector<double>{3, 4, 5}));
  // A study's own counts where they fit, the digits where they do not.
  log_axis preferred(100, 1600, 1.2, true);
  preferred.prefer({1600, 100, 400, 200, 800, 400});
  EXPECT_EQ(preferred.ticks(460, 52), (std::vector<double>{100, 200, 400, 800, 1600}));
  EXPECT_EQ(preferred.ticks(120, 52), (std::vector<double>{100, 1000}));
}

// A digit at an end of the range, missed only by the rounding of a study's
// single-precision steps (1.6e-4 times 1.25 is a hair below 2e-4), is a
// tick of the axis: without it the labels crowd at the other end.
TEST(LogAxis, TakesADigitThatTheStepsRoundingLeavesAHairOutside) {
  const log_axis steps(static_cast<float>(1e-4), static_cast<float>(1.6e-4), 1.25);
  EXPECT_EQ(steps.ticks(330, 80), (std::vector<double>{1e-4, 2e-4}));
  const log_axis low_end(static_cast<float>(1.25e-4), static_cast<float>(3e-4), 1.25);
  EXPECT_EQ(low_end.ticks(330, 80), (std::vector<double>{1e-4, 2e-4, 3e-4}));
}

// Where only some decades fit, the labelled ones stand across the range,
// not bunched at its foot: a transient study's |I| at 1920x1080, 1e-5 to
// 180 A on 164 pixels with labels 73 apart, labels 1e-03 and 1e+01, and
// not 1e-05 and 1e-01, which left the bound at 100 A without a label near
// it.
TEST(LogAxis, ThinnedLabelsStandAcrossTheRange) {
  const log_axis state(8e-6, 180, 1);
  EXPECT_EQ(state.ticks(164, 73), (std::vector<double>{1e-3, 1e1}));
  // Its |U|, 7.1e-4 to 7144 V: 1e-02 and 1e+02, not 1e-03 and 1e+01.
  const log_axis voltage(7.1e-4, 7144, 1);
  EXPECT_EQ(voltage.ticks(164, 73), (std::vector<double>{1e-2, 1e2}));
}

// The script's words: the range, the ticks with their labels, or the same
// ticks unlabelled for an axis another panel labels.
TEST(LogAxis, WritesItsTicksForTheScript) {
  const log_axis a(1e-9, 1e-1, 1);
  EXPECT_EQ(a.commands("y", 150, 30),
            "set logscale y\nset yrange [1e-09:0.1]\nset ytics ('1e-09' 1e-09, '1e-07' 1e-07, '1e-05' 1e-05, "
            "'1e-03' 0.001, '1e-01' 0.1)\nset mytics default\n");
  EXPECT_EQ(a.commands("x", 150, 30, false),
            "set logscale x\nset xrange [1e-09:0.1]\nset xtics ('' 1e-09, '' 1e-07, '' 1e-05, '' 0.001, '' 0.1)\n"
            "set mxtics default\n");
}

}  // namespace
