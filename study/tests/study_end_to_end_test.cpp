// The study tools run as a user runs them: at a program's own step they
// show the values its report prints, they refuse bad arguments, and their
// text says what the orders mean.
#include <gtest/gtest.h>

#include <recout/recout.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::run;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, separator)) out.push_back(item);
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string trimmed(const std::string& text) { return text.substr(text.find_first_not_of(' ')); }

float as_float(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

// The report's rows of numbers: records whose words are all numbers.
std::vector<std::vector<std::string>> number_rows(const std::vector<std::string>& records) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& record : records) {
    const auto w = words(record);
    if (w.empty() || w[0].find_first_not_of("-.0123456789E+") != std::string::npos) continue;
    rows.push_back(w);
  }
  return rows;
}

struct heat_case {
  const char* program;
  const char* n;
};

class HeatStudy : public testing::TestWithParam<heat_case> {};

TEST_P(HeatStudy, ShowsTheReportsValuesAtAHundredSubintervals) {
  const auto result = run(HEATQUAD_STUDY, {GetParam().n, "--csv", "--subintervals", "100,200"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = split(result.out, '\n');
  ASSERT_EQ(lines.size(), 11U);
  EXPECT_EQ(lines[0], "rule,subintervals,integral,heat,error,relative_error,order");
  // The report's five result records hold the heat and the integral last.
  const auto records = testkit::report_in_file(GetParam().program);
  ASSERT_EQ(records.size(), 6U);
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const auto fields = split(lines[1 + 2 * rule], ',');
    ASSERT_EQ(fields.size(), 6U + (fields.size() == 7 ? 1 : 0)) << lines[1 + 2 * rule];
    EXPECT_EQ(fields[1], "100");
    const auto w = words(records[rule + 1]);
    EXPECT_EQ(recout::render_free_form(as_float(fields[3])), w[w.size() - 2]) << "heat of rule " << rule;
    EXPECT_EQ(recout::render_free_form(as_float(fields[2])), w[w.size() - 1]) << "integral of rule " << rule;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HeatStudy,
                         testing::Values(heat_case{HEATQUAD1, "1"}, heat_case{HEATQUAD2, "2"}, heat_case{HEATQUAD3, "3"},
                                         heat_case{HEATQUAD4, "4"}),
                         [](const testing::TestParamInfo<heat_case>& info) {
                           return testkit::program_name(info.param.program);
                         });

struct transient_case {
  const char* program;
  const char* n;
  bool fixed_columns;  // transient1 prints its rows in fixed columns
  bool voltage_only;   // transient4 prints U alone
};

class TransientStudy : public testing::TestWithParam<transient_case> {};

TEST_P(TransientStudy, ShowsTheReportsRowsAtTheProgramsStep) {
  const transient_case& c = GetParam();
  const auto result = run(TRANSIENT_STUDY, {c.n, "--csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = split(result.out, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "step,table,row,t,i,u,i_exact,u_exact");
  const std::string own_step = split(lines[1], ',')[0];
  std::vector<std::vector<std::string>> study_rows;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    auto fields = split(lines[k], ',');
    ASSERT_EQ(fields.size(), 8U) << lines[k];
    if (fields[0] == own_step) study_rows.push_back(fields);
  }
  const auto report = number_rows(testkit::report_in_file(c.program));
  ASSERT_EQ(study_rows.size(), report.size());
  auto shown = [&](const std::string& value) {
    return c.fixed_columns ? trimmed(recout::render_fixed(as_float(value), 10, 6)) : recout::render_free_form(as_float(value));
  };
  for (std::size_t k = 0; k < report.size(); ++k) {
    if (c.voltage_only) {
      EXPECT_EQ(shown(study_rows[k][5]), report[k][0]) << "row " << k;
    } else {
      EXPECT_EQ(shown(study_rows[k][4]), report[k][1]) << "row " << k;
      EXPECT_EQ(shown(study_rows[k][5]), report[k][2]) << "row " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TransientStudy,
                         testing::Values(transient_case{TRANSIENT1, "1", true, false},
                                         transient_case{TRANSIENT2, "2", false, false},
                                         transient_case{TRANSIENT3, "3", false, false},
                                         transient_case{TRANSIENT4, "4", false, true}),
                         [](const testing::TestParamInfo<transient_case>& info) {
                           return testkit::program_name(info.param.program);
                         });

TEST(StudyText, SaysWhatTheOrdersMean) {
  const auto heat = run(HEATQUAD_STUDY, {"1"});
  ASSERT_EQ(heat.status, 0) << heat.err;
  EXPECT_NE(heat.out.find("  exact integral  3.238116961474050e-05\n"), std::string::npos) << heat.out;
  EXPECT_NE(heat.out.find("i\u00b2 jumps by 1.728e-03 at the breakpoint: left, right, trapezoid and simpson are first "
                          "order here; central is second order.\n"),
            std::string::npos)
      << heat.out;
  const auto transient = run(TRANSIENT_STUDY, {"1"});
  ASSERT_EQ(transient.status, 0) << transient.err;
  EXPECT_NE(transient.out.find("Before t1 the trapezoidal predictor-corrector rule is second order; after t1 the "
                               "source's extra step dominates: first order.\n"),
            std::string::npos)
      << transient.out;
  const auto odd = run(HEATQUAD_STUDY, {"2", "--subintervals", "99"});
  EXPECT_NE(odd.out.find("simpson          99  (not computed: with an odd count the program's sums would skip a point)"),
            std::string::npos)
      << odd.out;
}

struct bad_arguments {
  const char* what;
  bool heat;  // heatquad-study, or transient-study
  std::vector<std::string> arguments;
  std::string message;  // the one line on standard error
};

class BadArguments : public testing::TestWithParam<bad_arguments> {};

TEST_P(BadArguments, AreRefusedWithOneLineAndStatusTwo) {
  const bad_arguments& c = GetParam();
  const auto result = run(c.heat ? HEATQUAD_STUDY : TRANSIENT_STUDY, c.arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    testing::Values(
        bad_arguments{"ProgramOutOfRange", true, {"5"}, "heatquad-study: N must be 1, 2, 3 or 4, not \"5\"\n"},
        bad_arguments{"ProgramNotANumber", false, {"x1"}, "transient-study: N must be 1, 2, 3 or 4, not \"x1\"\n"},
        bad_arguments{"ZeroCount", true, {"1", "--subintervals", "100,0"},
                      "heatquad-study: a count of subintervals must be a positive whole number, not \"0\"\n"},
        bad_arguments{"NegativeCount", true, {"1", "--subintervals", "-4"},
                      "heatquad-study: a count of subintervals must be a positive whole number, not \"-4\"\n"},
        bad_arguments{"CountTooLarge", true, {"1", "--subintervals", "1000001"},
                      "heatquad-study: at most 1000000 subintervals, not 1000001\n"},
        bad_arguments{"EmptyList", true, {"1", "--subintervals", ","},
                      "heatquad-study: the list of --subintervals is empty\n"},
        bad_arguments{"MissingList", false, {"1", "--steps"}, "transient-study: --steps needs a list\n"},
        bad_arguments{"NonNumericStep", false, {"1", "--steps", "0.0001,fast"},
                      "transient-study: a step must be a positive number of seconds, not \"fast\"\n"},
        bad_arguments{"NegativeStep", false, {"1", "--steps", "-1e-4"},
                      "transient-study: a step must be a positive number of seconds, not \"-1e-4\"\n"},
        bad_arguments{"TooManyPasses", false, {"1", "--steps", "1e-9"},
                      "transient-study: the step 1e-9 would make more than 10000000 passes\n"}),
    [](const testing::TestParamInfo<bad_arguments>& info) { return std::string(info.param.what); });

TEST(BadArguments, AnUnknownOptionPrintsTheUsage) {
  for (const char* tool : {HEATQUAD_STUDY, TRANSIENT_STUDY}) {
    const auto result = run(tool, {"1", "--fast"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.find("usage: "), 0U) << result.err;
    EXPECT_EQ(run(tool, {}).status, 2);
  }
}

}  // namespace
