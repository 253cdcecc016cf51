// The heat programs run as a user runs them; their six records are compared
// byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "heatquad/texts.hpp"
#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::read_file;
using testkit::run;
using testkit::scratch_directory;

// A result record: the control blank, the label, the heat in 15 columns, the
// integral in 16.
std::string result_record(std::size_t rule, const std::string& heat, const std::string& integral) {
  return " " + std::string(heatquad::texts::rule_labels[rule].view()) + std::string(15 - heat.size(), ' ') + heat +
         std::string(16 - integral.size(), ' ') + integral;
}

// An exponent-form text rounded half up to six significant digits; a carry
// out of the first digit raises the exponent (9.999995E-06 is 1.00000E-05).
std::string six_digits(const std::string& text) {
  long rounded = (std::stol(text.substr(0, 1) + text.substr(2, 6)) + 5) / 10;
  int exponent = std::stoi(text.substr(9));
  if (rounded == 1000000) {
    rounded = 100000;
    ++exponent;
  }
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.1s.%sE%+03d", std::to_string(rounded).c_str(),
                std::to_string(rounded).substr(1).c_str(), exponent);
  return shown;
}

TEST(SixDigits, RoundsHalfUpAndCarries) {
  EXPECT_EQ(six_digits("6.054854E-05"), "6.05485E-05");
  EXPECT_EQ(six_digits("6.054855E-05"), "6.05486E-05");
  EXPECT_EQ(six_digits("9.999995E-06"), "1.00000E-05");
  EXPECT_EQ(six_digits("9.999994E+00"), "9.99999E+00");
}

struct heat_results {
  const char* program;
  int digits;  // significant digits known: 7 as printed, or 6
  // heat and integral of each rule
  std::vector<std::pair<std::string, std::string>> values;
};

class Heats : public testing::TestWithParam<heat_results> {};

TEST_P(Heats, ReportEveryRule) {
  const auto records = testkit::report_in_file(GetParam().program);
  ASSERT_EQ(records.size(), 6U);
  EXPECT_EQ(records[0], " " + std::string(heatquad::texts::heading.view()));
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const std::string& record = records[rule + 1];
    ASSERT_EQ(record.size(), 59U) << record;
    const std::string heat = record.substr(31, 12);
    const std::string integral = record.substr(47, 12);
    EXPECT_EQ(record, result_record(rule, heat, integral));
    const auto& [expected_heat, expected_integral] = GetParam().values[rule];
    EXPECT_EQ(GetParam().digits == 7 ? heat : six_digits(heat), expected_heat) << "rule " << rule;
    EXPECT_EQ(GetParam().digits == 7 ? integral : six_digits(integral), expected_integral) << "rule " << rule;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Heats,
    testing::Values(heat_results{HEATQUAD1,
                                 6,
                                 {{"6.05485E-05", "3.22066E-05"},
                                  {"6.10250E-05", "3.24601E-05"},
                                  {"6.08810E-05", "3.23835E-05"},
                                  {"6.07868E-05", "3.23334E-05"},
                                  {"6.08230E-05", "3.23527E-05"}}},
                    heat_results{HEATQUAD2,
                                 7,
                                 {{"5.154853E-05", "2.741943E-05"},
                                  {"5.156375E-05", "2.742753E-05"},
                                  {"5.180067E-05", "2.755355E-05"},
                                  {"5.155614E-05", "2.742348E-05"},
                                  {"5.165402E-05", "2.747554E-05"}}},
                    heat_results{HEATQUAD3,
                                 7,
                                 {{"2.507491E-06", "1.333772E-06"},
                                  {"2.431269E-06", "1.293228E-06"},
                                  {"2.500514E-06", "1.330061E-06"},
                                  {"2.469379E-06", "1.313500E-06"},
                                  {"2.477297E-06", "1.317711E-06"}}},
                    heat_results{HEATQUAD4,
                                 6,
                                 {{"5.68531E-05", "3.02410E-05"},
                                  {"5.76902E-05", "3.06863E-05"},
                                  {"5.73144E-05", "3.04864E-05"},
                                  {"5.72716E-05", "3.04636E-05"},
                                  {"5.72888E-05", "3.04728E-05"}}}),
    [](const testing::TestParamInfo<heat_results>& info) {
      return testkit::program_name(info.param.program);
    });

TEST(Heading, IsTheTabbedTitlesInCodePage866) {
  // "ТЕПЛОТА" and "ИНТЕГРАЛ" byte for byte, after the control blank and the
  // tabs that place them.
  const auto records = testkit::report_in_file(HEATQUAD2);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], " \t\t\t  \t \x92\x85\x8F\x8B\x8E\x92\x80         \x88\x8D\x92\x85\x83\x90\x80\x8B");
}

// heatquad1 takes the cube of each late sample, and of t_end, with the power
// function: 89 + 90 + 90 + 89 + 45 + 44 + 1 calls, never with a base below
// 10.5 steps.
TEST(Heatquad1, CallsThePowerFunctionOncePerLateSample) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  const auto count_file = dir / "calls.txt";
  const auto result = testkit::run_with_environment(
      HEATQUAD1, {"NUL"},
      {"LD_PRELOAD=" + std::string(POWL_COUNTER), "POWL_COUNT_FILE=" + count_file.string(),
       "ASAN_OPTIONS=verify_asan_link_order=0"});
  ASSERT_EQ(result.status, 0) << result.err;
  long calls = 0;
  long double smallest = 0;
  ASSERT_EQ(std::sscanf(read_file(count_file).c_str(), "%ld %Le", &calls, &smallest), 2);
  if (calls == 0) GTEST_SKIP() << "this build does not call the library's power function";
  EXPECT_EQ(calls, 448);
  // The first late sample is the midpoint 10.5 steps in, within rounding
  // (which differs between the 80-bit and the 128-bit long double).
  const long double step = 0.00005F;
  EXPECT_NEAR(static_cast<double>(smallest / step), 10.5, 1e-12);
}

// Read on a UTF-8 terminal through iconv, the report shows its Russian words.
TEST(Heatquad2, ReadsAsUtf8ThroughIconv) {
  TESTKIT_NEEDS_POSIX();
  const auto result = run("/bin/sh", {"-c", "\"$0\" CON | iconv -f CP866 -t UTF-8", HEATQUAD2});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = testkit::split_records(result.out);
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[0], "\t\t\t  \t ТЕПЛОТА         ИНТЕГРАЛ");
  EXPECT_EQ(lines[1].substr(0, 36), "левых пр-ов" + std::string(16, ' '));
  EXPECT_EQ(lines[5].substr(0, 35), "Симпсона" + std::string(19, ' '));
}

}  // namespace
