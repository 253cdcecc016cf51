// The study tools' command lines and lists at their bounds: each limit is
// taken, and the first value past it is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "lists.hpp"

namespace {

using study::command_line;
using study::refused;

command_line parsed(const std::vector<std::string>& arguments, const std::string& option = "--subintervals") {
  return study::parse_command_line(arguments, option);
}

TEST(CommandLine, TakesNFromOneToFour) {
  EXPECT_EQ(parsed({"1"}).program, 1);
  EXPECT_EQ(parsed({"4"}).program, 4);
  EXPECT_EQ(parsed({"0004"}).program, 4);
  EXPECT_THROW(parsed({"0"}), refused);
  EXPECT_THROW(parsed({"5"}), refused);
  EXPECT_THROW(parsed({"1", "2"}), study::wrong_usage);
  EXPECT_THROW(parsed({}), study::wrong_usage);
  EXPECT_TRUE(parsed({"--help", "9"}).help);
  EXPECT_TRUE(parsed({"--version", "9"}).version);
  EXPECT_FALSE(parsed({"1", "--csv"}).version);
}

TEST(WholeNumber, KeepsEighteenDigitsAndCapsMore) {
  EXPECT_EQ(study::whole_number("999999999999999999"), 999'999'999'999'999'999LL);
  EXPECT_EQ(study::whole_number("0000999999999999999999"), 999'999'999'999'999'999LL);
  EXPECT_EQ(study::whole_number("1000000000000000000"), 1'000'000'000'000'000'000LL);
  EXPECT_EQ(study::whole_number("99999999999999999999"), 1'000'000'000'000'000'000LL);
  EXPECT_FALSE(study::whole_number("").has_value());
  EXPECT_FALSE(study::whole_number("+1").has_value());
}

std::vector<int> counts(const std::string& list) {
  return study::subinterval_counts(parsed({"1", "--subintervals", list}), heatquad::study::heat_program(1));
}

TEST(SubintervalCounts, TakeEachCountAndTheTotalUpToTheirLimits) {
  EXPECT_EQ(counts("1000000"), std::vector<int>{1'000'000});
  EXPECT_THROW(counts("1000001"), refused);
  EXPECT_EQ(counts("1"), std::vector<int>{1});
  EXPECT_THROW(counts("0"), refused);
  // Ten counts from 10^6 down, and 45: 10^7 in all; 46 is one past.
  std::string list;
  for (int k = 0; k < 10; ++k) list += std::to_string(1'000'000 - k) + ",";
  EXPECT_EQ(counts(list + "45").size(), 11U);
  EXPECT_THROW(counts(list + "46"), refused);
}

TEST(SubintervalCounts, RefuseACountGivenTwiceWhateverItsSpelling) {
  EXPECT_THROW(counts("100,200,0100"), refused);
  EXPECT_EQ(counts("100,200,300").size(), 3U);
  try {
    counts("7,8,9,8");
    FAIL() << "took 8 twice";
  } catch (const refused& r) {
    EXPECT_STREQ(r.what(), "the count 8 is given twice");
  }
}

const transient::study::program& transient1 = transient::study::transient_program(1);

std::vector<float> steps(const std::vector<float>& values) {
  std::string list;
  for (const float v : values) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    list += (list.empty() ? "" : ",") + std::string(text);
  }
  return study::study_steps(parsed({"1", "--steps", list}, "--steps"), transient1);
}

// The shortest float step whose passes keep within the limit: the next
// shorter one makes more.
float shortest_step() {
  float step = static_cast<float>(0.02 / study::max_passes);
  while (transient::study::passes_at(transient1, step) <= study::max_passes) step = std::nextafter(step, 0.0F);
  while (transient::study::passes_at(transient1, step) > study::max_passes) step = std::nextafter(step, 1.0F);
  return step;
}

TEST(StudySteps, TakeEachStepAndTheTotalUpToTheirLimits) {
  const float shortest = shortest_step();
  EXPECT_EQ(steps({shortest}), std::vector<float>{shortest});
  EXPECT_THROW(steps({std::nextafter(shortest, 0.0F)}), refused);
  // The whole interval is the longest step; one float more is refused.
  EXPECT_EQ(steps({0.02F}), std::vector<float>{0.02F});
  EXPECT_THROW(steps({std::nextafter(0.02F, 1.0F)}), refused);
  // Two short steps within the total, and a third that passes it.
  const float next = std::nextafter(shortest, 1.0F);
  const long double two = transient::study::passes_at(transient1, shortest) + transient::study::passes_at(transient1, next);
  ASSERT_LE(two, study::max_total_passes);
  EXPECT_EQ(steps({shortest, next}).size(), 2U);
  float third = 0.02F;
  while (two + transient::study::passes_at(transient1, third) <= study::max_total_passes) third /= 2;
  EXPECT_THROW(steps({shortest, next, third}), refused);
  EXPECT_EQ(steps({shortest, next, third * 2}).size(), 3U);
}

}  // namespace
