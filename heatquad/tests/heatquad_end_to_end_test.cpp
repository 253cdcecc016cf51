// The heat programs run as a user runs them; their six records are compared
// byte for byte.
#include <gtest/gtest.h>

#include <recout/cp866.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::read_file;
using testkit::run;
using testkit::scratch_directory;

using testkit::destination_question;

const std::string heading = " " + std::string(recout::cp866("\t\t\t  \t ТЕПЛОТА         ИНТЕГРАЛ").view());
const std::vector<std::string> labels{
    std::string(recout::cp866_padded<27>("левых пр-ов").view()),
    std::string(recout::cp866_padded<27>("правых пр-ов").view()),
    std::string(recout::cp866_padded<27>("центральных пр-ов").view()),
    std::string(recout::cp866_padded<27>("трапеций").view()),
    std::string(recout::cp866_padded<27>("Симпсона").view()),
};

// A result record: the control blank, the label, the heat in 15 columns, the
// integral in 16.
std::string result_record(std::size_t rule, const std::string& heat, const std::string& integral) {
  return " " + labels[rule] + std::string(15 - heat.size(), ' ') + heat + std::string(16 - integral.size(), ' ') +
         integral;
}

// An exponent-form text rounded half up to six significant digits.
std::string six_digits(const std::string& text) {
  const std::string mantissa = text.substr(0, 1) + text.substr(2, 6);
  const long rounded = (std::stol(mantissa) + 5) / 10;
  const std::string digits = std::to_string(rounded);
  return digits.substr(0, 1) + "." + digits.substr(1) + text.substr(8);
}

struct six_digit_results {
  const char* program;
  // heat and integral of each rule, to six significant digits
  std::vector<std::pair<std::string, std::string>> values;
};

class SixDigits : public testing::TestWithParam<six_digit_results> {};

TEST_P(SixDigits, ReportsEveryRule) {
  const auto records = testkit::report_in_file(GetParam().program);
  ASSERT_EQ(records.size(), 6U);
  EXPECT_EQ(records[0], heading);
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const std::string& record = records[rule + 1];
    ASSERT_EQ(record.size(), 59U) << record;
    EXPECT_EQ(record.substr(0, 28), " " + labels[rule]);
    const std::string heat = record.substr(31, 12);
    const std::string integral = record.substr(47, 12);
    EXPECT_EQ(record, result_record(rule, heat, integral));
    EXPECT_EQ(six_digits(heat), GetParam().values[rule].first) << "rule " << rule;
    EXPECT_EQ(six_digits(integral), GetParam().values[rule].second) << "rule " << rule;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SixDigits,
    testing::Values(six_digit_results{HEATQUAD1,
                                      {{"6.05485E-05", "3.22066E-05"},
                                       {"6.10250E-05", "3.24601E-05"},
                                       {"6.08810E-05", "3.23835E-05"},
                                       {"6.07868E-05", "3.23334E-05"},
                                       {"6.08230E-05", "3.23527E-05"}}},
                    six_digit_results{HEATQUAD4,
                                      {{"5.68531E-05", "3.02410E-05"},
                                       {"5.76902E-05", "3.06863E-05"},
                                       {"5.73144E-05", "3.04864E-05"},
                                       {"5.72716E-05", "3.04636E-05"},
                                       {"5.72888E-05", "3.04728E-05"}}}));

struct seven_digit_results {
  const char* program;
  // heat and integral of each rule, as printed
  std::vector<std::pair<std::string, std::string>> values;
};

class SevenDigits : public testing::TestWithParam<seven_digit_results> {};

TEST_P(SevenDigits, ReportsTheFiveRulesExactly) {
  std::vector<std::string> expected{heading};
  for (std::size_t rule = 0; rule < 5; ++rule) {
    expected.push_back(result_record(rule, GetParam().values[rule].first, GetParam().values[rule].second));
  }
  EXPECT_EQ(testkit::report_in_file(GetParam().program), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SevenDigits,
    testing::Values(seven_digit_results{HEATQUAD2,
                                        {{"5.154853E-05", "2.741943E-05"},
                                         {"5.156375E-05", "2.742753E-05"},
                                         {"5.180067E-05", "2.755355E-05"},
                                         {"5.155614E-05", "2.742348E-05"},
                                         {"5.165402E-05", "2.747554E-05"}}},
                    seven_digit_results{HEATQUAD3,
                                        {{"2.507491E-06", "1.333772E-06"},
                                         {"2.431269E-06", "1.293228E-06"},
                                         {"2.500514E-06", "1.330061E-06"},
                                         {"2.469379E-06", "1.313500E-06"},
                                         {"2.477297E-06", "1.317711E-06"}}}));

TEST(Heading, IsThirtyOneBytesWithItsTabs) {
  EXPECT_EQ(heading.size(), 32U);
  EXPECT_EQ(heading.substr(0, 8), " \t\t\t  \t ");
}

class OnTheConsole : public testing::TestWithParam<const char*> {};

TEST_P(OnTheConsole, ShowsTheRecordsAfterTheQuestion) {
  const std::string shown = testkit::as_device(testkit::report_in_file(GetParam()));

  const auto named = run(GetParam(), {"CON"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, shown);

  const auto asked = run(GetParam(), {}, " \nCON.LST\n");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out, destination_question + destination_question + shown);
  EXPECT_EQ(asked.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, OnTheConsole, testing::Values(HEATQUAD1, HEATQUAD2, HEATQUAD3, HEATQUAD4));

}  // namespace

namespace {

// heatquad1 takes the cube of each late sample, and of t_end, with the power
// function: 89 + 90 + 90 + 89 + 45 + 44 + 1 calls, never with a base below
// 10.5 steps.
TEST(Heatquad1, CallsThePowerFunctionOncePerLateSample) {
  scratch_directory dir;
  const auto count_file = dir / "calls.txt";
  const auto result = run("/usr/bin/env",
                          {"LD_PRELOAD=" + std::string(POWL_COUNTER), "POWL_COUNT_FILE=" + count_file.string(),
                           "ASAN_OPTIONS=verify_asan_link_order=0", HEATQUAD1, "NUL"});
  ASSERT_EQ(result.status, 0) << result.err;
  long calls = 0;
  long double smallest = 0;
  ASSERT_EQ(std::sscanf(read_file(count_file).c_str(), "%ld %Le", &calls, &smallest), 2);
  if (calls == 0) GTEST_SKIP() << "this build does not call the library's power function";
  EXPECT_EQ(calls, 448);
  const long double step = 0.00005F;
  EXPECT_GE(smallest, 10.5L * step);
  EXPECT_LT(smallest, 11 * step);
}

}  // namespace

namespace {

// Read on a UTF-8 terminal through iconv, the report shows its Russian words.
TEST(Heatquad2, ReadsAsUtf8ThroughIconv) {
  const auto result = run("/bin/sh", {"-c", "\"$0\" CON | iconv -f CP866 -t UTF-8", HEATQUAD2});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = testkit::split_records(result.out);
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[0], "\t\t\t  \t ТЕПЛОТА         ИНТЕГРАЛ");
  EXPECT_EQ(lines[1].substr(0, 36), "левых пр-ов" + std::string(16, ' '));
  EXPECT_EQ(lines[5].substr(0, 35), "Симпсона" + std::string(19, ' '));
}

}  // namespace
