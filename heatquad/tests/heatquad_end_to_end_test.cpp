// The heat programs run as a user runs them; their six records are compared
// byte for byte.
#include <gtest/gtest.h>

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

struct heat_results {
  const char* program;
  // heat and integral of each rule, as printed
  std::vector<std::pair<std::string, std::string>> values;
};

class Heats : public testing::TestWithParam<heat_results> {};

TEST_P(Heats, ReportEveryRule) {
  const auto records = testkit::report_in_file(GetParam().program);
  ASSERT_EQ(records.size(), 6U);
  EXPECT_EQ(records[0], " " + std::string(heatquad::texts::heading.view()));
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const auto& [heat, integral] = GetParam().values[rule];
    EXPECT_EQ(records[rule + 1], result_record(rule, heat, integral)) << "rule " << rule;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Heats,
    testing::Values(heat_results{HEATQUAD1,
                                 {{"6.054849E-05", "3.220664E-05"},
                                  {"6.102504E-05", "3.246013E-05"},
                                  {"6.088096E-05", "3.238349E-05"},
                                  {"6.078677E-05", "3.233339E-05"},
                                  {"6.082299E-05", "3.235265E-05"}}},
                    heat_results{HEATQUAD2,
                                 {{"5.154853E-05", "2.741943E-05"},
                                  {"5.156375E-05", "2.742753E-05"},
                                  {"5.180067E-05", "2.755355E-05"},
                                  {"5.155614E-05", "2.742348E-05"},
                                  {"5.165402E-05", "2.747554E-05"}}},
                    heat_results{HEATQUAD3,
                                 {{"2.507491E-06", "1.333772E-06"},
                                  {"2.431269E-06", "1.293228E-06"},
                                  {"2.500514E-06", "1.330061E-06"},
                                  {"2.469379E-06", "1.313500E-06"},
                                  {"2.477297E-06", "1.317711E-06"}}},
                    heat_results{HEATQUAD4,
                                 {{"5.685310E-05", "3.024101E-05"},
                                  {"5.769016E-05", "3.068626E-05"},
                                  {"5.731437E-05", "3.048637E-05"},
                                  {"5.727163E-05", "3.046363E-05"},
                                  {"5.728882E-05", "3.047278E-05"}}}),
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
