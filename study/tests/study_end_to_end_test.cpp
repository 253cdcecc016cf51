// The study tools run as a user runs them: at a program's own step they
// show the values its report prints, they refuse bad arguments, and their
// text says what the orders mean.
#include <gtest/gtest.h>

#include <recout/recout.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::run;
using testkit::split;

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

// The exact integral as the text prints it, to 16 digits.
long double exact_integral(const std::string& n) {
  const auto text = run(HEATQUAD_STUDY, {n, "--subintervals", "100"});
  const std::string label = "  exact integral  ";
  const std::size_t at = text.out.find(label);
  if (at == std::string::npos) return 0;
  return std::strtold(text.out.c_str() + at + label.size(), nullptr);
}

TEST_P(HeatStudy, ShowsTheReportsValuesAtAHundredSubintervals) {
  const auto result = run(HEATQUAD_STUDY, {GetParam().n, "--csv", "--subintervals", "100,200"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = split(result.out, '\n');
  ASSERT_EQ(lines.size(), 11U);
  EXPECT_EQ(lines[0], "rule,subintervals,integral,heat,error,relative_error,order,passes,floor");
  const long double exact = exact_integral(GetParam().n);
  ASSERT_NE(exact, 0);
  // The report's five result records hold the heat and the integral last.
  const auto records = testkit::report_in_file(GetParam().program);
  ASSERT_EQ(records.size(), 6U);
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const auto fields = split(lines[1 + 2 * rule], ',');
    ASSERT_EQ(fields.size(), 9U) << lines[1 + 2 * rule];
    EXPECT_EQ(fields[1], "100");
    const auto w = words(records[rule + 1]);
    EXPECT_EQ(recout::render_free_form(as_float(fields[3])), w[w.size() - 2]) << "heat of rule " << rule;
    EXPECT_EQ(recout::render_free_form(as_float(fields[2])), w[w.size() - 1]) << "integral of rule " << rule;
    // The error is the program's value less the exact one, with its sign.
    const long double error = std::strtold(fields[4].c_str(), nullptr);
    const long double integral = std::strtold(fields[2].c_str(), nullptr);
    EXPECT_NEAR(static_cast<double>((error - (integral - exact)) / exact), 0, 1e-12) << lines[1 + 2 * rule];
    EXPECT_NEAR(static_cast<double>(std::strtold(fields[5].c_str(), nullptr) - error / exact), 0, 1e-15);
    EXPECT_EQ(fields[6], "") << "no order at the first count";
    EXPECT_EQ(fields[7], "full");
    EXPECT_EQ(fields[8], "no");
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
  // The column t is the time of the row's state: the passes before the row
  // times the step, for transient1 (whose printed time has three decimals)
  // and transient4 (which prints none) from the row's number and the passes
  // between rows; for the others in steps after the printed time, in each
  // table.
  int passes_between_rows;
  int first_row_passes;
  int steps_after_printed[2];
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
  const double step = std::stod(own_step);
  for (std::size_t k = 0; k < report.size(); ++k) {
    const double t = std::stod(study_rows[k][3]);
    const int table = std::stoi(study_rows[k][1]);
    if (c.voltage_only) {
      EXPECT_EQ(shown(study_rows[k][5]), report[k][0]) << "row " << k;
    } else {
      EXPECT_EQ(shown(study_rows[k][4]), report[k][1]) << "row " << k;
      EXPECT_EQ(shown(study_rows[k][5]), report[k][2]) << "row " << k;
    }
    if (c.passes_between_rows > 0) {
      const double passes = c.first_row_passes + static_cast<double>(k) * c.passes_between_rows;
      EXPECT_NEAR(t, passes * step, 1e-12) << "row " << k;
    } else {
      // The printed time drifts from the passes by the rounding of its
      // single-precision sum, far less than a step.
      EXPECT_NEAR(t, std::stod(report[k][0]) + c.steps_after_printed[table - 1] * step, step / 100) << "row " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TransientStudy,
                         testing::Values(transient_case{TRANSIENT1, "1", true, false, 10, 0, {}},
                                         transient_case{TRANSIENT2, "2", false, false, 0, 0, {1, 2}},
                                         transient_case{TRANSIENT3, "3", false, false, 0, 0, {0, 0}},
                                         transient_case{TRANSIENT4, "4", false, true, 15, 15, {}}),
                         [](const testing::TestParamInfo<transient_case>& info) {
                           return testkit::program_name(info.param.program);
                         });

// The sentences under the table: everything after its blank line.
std::string verdict_lines(const std::string& text) {
  const std::size_t table = text.find("\n\n  ");
  if (table == std::string::npos) return "";
  const std::size_t end = text.find("\n\n", table + 2);
  return end == std::string::npos ? "" : text.substr(end + 2);
}

struct verdict_case {
  bool heat;
  const char* n;
  std::string lines;
};

class DefaultStudy : public testing::TestWithParam<verdict_case> {};

TEST_P(DefaultStudy, SaysWhatItsOrdersShow) {
  const auto result = run(GetParam().heat ? HEATQUAD_STUDY : TRANSIENT_STUDY, {GetParam().n});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(verdict_lines(result.out), GetParam().lines) << result.out;
}

const std::string central_floor =
    " subintervals the error of central is within single-precision rounding (2^-24 sqrt(n) of the integral): the "
    "sums, not the rule, set it there, and the verdict leaves those counts out.\n";
const std::string overrun_h =
    "The source goes off a step after t1 at 0.0001 and 5e-05 s; at t1 itself (within 2.91e-11 s) at 2.5e-05, "
    "1.25e-05 and 6.25e-06 s: where it goes off at t1, its extra step disappears.\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, DefaultStudy,
    testing::Values(
        verdict_case{true, "1",
                     "i\u00b2 jumps by 1.728e-03 at the breakpoint: left, right, trapezoid and simpson are first order "
                     "here; central is second order.\nAt 800 and 1600" + central_floor},
        verdict_case{true, "2",
                     "i\u00b2 jumps by 4.214e-03 at the breakpoint: left, right, trapezoid and simpson are first order "
                     "here; central is second order.\nAt 1600" + central_floor},
        verdict_case{true, "3",
                     "i\u00b2 jumps by 1.166e-03 at the breakpoint: trapezoid is first order here; the orders of left, "
                     "right, central and simpson are irregular: the breakpoint lies halfway between grid points at "
                     "100 subintervals and on a grid point at 200, 400, 800 and 1600 subintervals, where the rounded "
                     "grid time decides which piece that point takes.\n"},
        verdict_case{true, "4",
                     "i\u00b2 jumps by 7.470e-04 at the breakpoint: left, right, trapezoid and simpson are first order "
                     "here; central is second order.\nAt 800 and 1600" + central_floor},
        verdict_case{false, "1",
                     "Before t1 the trapezoidal predictor-corrector rule is second order (U: 1.97, 1.99).\n"
                     "After t1 the orders of U are irregular (1.04, 10.78; from 5e-05 to 2.5e-05 s the error drops "
                     "1760-fold).\n" + overrun_h +
                     "Where the errors grow again as the step shrinks (U: -0.52, -0.54 before t1 and -0.78, -0.39 "
                     "after it), the single-precision time and state, not the rule, set them.\n"},
        verdict_case{false, "2",
                     "Before t1 the midpoint rule is second order (U: 2.41, 2.21, 2.11, 2.05).\n"
                     "After t1 the source's extra step dominates: first order (U: 0.91, 0.98, 0.99, 1.00).\n"},
        verdict_case{false, "3",
                     "Before t1 the re-slope rule is first order (U: 0.64, 0.95, 1.00, 1.01).\n"
                     "After t1 the orders of U are irregular (0.16, 3.02, 1.06, 1.06; from 5e-05 to 2.5e-05 s the "
                     "error drops 8.11-fold).\n" + overrun_h},
        verdict_case{false, "4",
                     "Before t1 the re-slope rule is first order (U: 0.97, 1.00, 1.01, 1.00).\n"
                     "After t1 the orders of U are irregular (1.77, 1.12, 1.07).\n"
                     "The source goes off a step after t1 at 5e-05 and 3.12e-06 s; at t1 itself (within 2.91e-11 s) "
                     "at 2.5e-05, 1.25e-05 and 6.25e-06 s: where it goes off at t1, its extra step disappears.\n"
                     "At 3.12e-06 s the extra step comes back, and U's error after t1 grows with it (U: -0.30).\n"}),
    [](const testing::TestParamInfo<verdict_case>& info) {
      return std::string(info.param.heat ? "heatquad" : "transient") + info.param.n;
    });

TEST(StudyText, MarksACountWhoseLoopsMissAPass) {
  const auto text = run(HEATQUAD_STUDY, {"1", "--subintervals", "200,300,400"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  left            300  3.223720E-05   6.060593E-05   -1.440e-07     -4.446e-03       (the "
                          "left loop made 299 passes of 300: not the rule's error)\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  left            400  3.233840E-05   6.079619E-05   -4.277e-08     -1.321e-03     1.01\n"),
            std::string::npos)
      << "the order at 400 is against 200\n" << text.out;
  EXPECT_EQ(verdict_lines(text.out),
            "i\u00b2 jumps by 1.728e-03 at the breakpoint: too few counts to tell the order of left, right, central, "
            "trapezoid and simpson.\nAt 300 subintervals the rounded step makes some of the program's loops miss or "
            "add a pass: those values are not the rules' errors and are left out of every order and the verdict.\n");
  const auto csv = run(HEATQUAD_STUDY, {"1", "--csv", "--subintervals", "200,300,400"});
  const auto lines = split(csv.out, '\n');
  ASSERT_EQ(lines.size(), 16U);
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const auto at_300 = split(lines[2 + 3 * rule], ',');
    ASSERT_EQ(at_300.size(), 9U);
    EXPECT_EQ(at_300[1], "300");
    EXPECT_EQ(at_300[6], "");
    EXPECT_EQ(at_300[7], "short");
    EXPECT_NE(split(lines[3 + 3 * rule], ',')[6], "") << "an order at 400";
  }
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

const std::string too_many_passes = "would make more than 10000000 passes\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    testing::Values(
        bad_arguments{"ProgramZero", true, {"0"}, "heatquad-study: N must be 1, 2, 3 or 4, not \"0\"\n"},
        bad_arguments{"ProgramFive", true, {"5"}, "heatquad-study: N must be 1, 2, 3 or 4, not \"5\"\n"},
        bad_arguments{"ProgramNotANumber", false, {"x1"}, "transient-study: N must be 1, 2, 3 or 4, not \"x1\"\n"},
        bad_arguments{"ZeroCount", true, {"1", "--subintervals", "100,0"},
                      "heatquad-study: a count of subintervals must be a positive whole number, not \"0\"\n"},
        bad_arguments{"NegativeCount", true, {"1", "--subintervals", "-4"},
                      "heatquad-study: a count of subintervals must be a positive whole number, not \"-4\"\n"},
        bad_arguments{"CountOnePastTheLimit", true, {"1", "--subintervals", "1000001"},
                      "heatquad-study: the count 1000001 is too large: at most 1000000 subintervals\n"},
        bad_arguments{"CountOfTwentyDigits", true, {"1", "--subintervals", "99999999999999999999"},
                      "heatquad-study: the count 99999999999999999999 is too large: at most 1000000 subintervals\n"},
        // 10000001 subintervals in all.
        bad_arguments{"CountsOnePastTheTotal", true,
                      {"1", "--subintervals",
                       "1000000,999999,999998,999997,999996,999995,999994,999993,999992,999991,46"},
                      "heatquad-study: the list asks for more than 10000000 subintervals in all\n"},
        bad_arguments{"RepeatedCount", true, {"1", "--subintervals", "100,200,0100"},
                      "heatquad-study: the count 0100 is given twice (100 and 0100)\n"},
        bad_arguments{"EmptyList", true, {"1", "--subintervals", ""},
                      "heatquad-study: the list of --subintervals is empty\n"},
        bad_arguments{"OnlyAComma", true, {"1", "--subintervals", ","},
                      "heatquad-study: the list of --subintervals has an empty item: \",\"\n"},
        bad_arguments{"EmptyItem", true, {"1", "--subintervals", "100,,200"},
                      "heatquad-study: the list of --subintervals has an empty item: \"100,,200\"\n"},
        bad_arguments{"TrailingComma", false, {"1", "--steps", "1e-4,"},
                      "transient-study: the list of --steps has an empty item: \"1e-4,\"\n"},
        bad_arguments{"MissingList", false, {"1", "--steps"}, "transient-study: --steps needs a list\n"},
        bad_arguments{"NonNumericStep", false, {"1", "--steps", "0.0001,fast"},
                      "transient-study: a step must be a positive number of seconds, not \"fast\"\n"},
        bad_arguments{"NegativeStep", false, {"1", "--steps", "-1e-4"},
                      "transient-study: a step must be a positive number of seconds, not \"-1e-4\"\n"},
        bad_arguments{"NotANumberStep", false, {"1", "--steps", "nan"},
                      "transient-study: a step must be a positive number of seconds, not \"nan\"\n"},
        bad_arguments{"StepOnePastTheInterval", false, {"1", "--steps", "0.0200001"},
                      "transient-study: the step 0.0200001 is longer than the program's interval of 0 to 0.02 s\n"},
        bad_arguments{"StepOfOneSecond", false, {"3", "--steps", "1"},
                      "transient-study: the step 1 is longer than the program's interval of 0 to 0.02 s\n"},
        bad_arguments{"StepBeyondSinglePrecision", false, {"1", "--steps", "1e39"},
                      "transient-study: the step 1e39 is longer than the program's interval of 0 to 0.02 s\n"},
        bad_arguments{"StepNearTheLargestFloat", false, {"2", "--steps", "3e38"},
                      "transient-study: the step 3e38 is longer than the program's interval of 0 to 0.02 s\n"},
        bad_arguments{"StepBelowSinglePrecision", false, {"1", "--steps", "1e-50"},
                      "transient-study: the step 1e-50 is below the single-precision range\n"},
        bad_arguments{"SmallestFloatStep", false, {"4", "--steps", "1e-45"},
                      "transient-study: the step 1e-45 " + too_many_passes},
        bad_arguments{"TinyStep", false, {"1", "--steps", "1e-30"}, "transient-study: the step 1e-30 " + too_many_passes},
        bad_arguments{"TooManyPasses", false, {"1", "--steps", "1e-9"}, "transient-study: the step 1e-9 " + too_many_passes},
        bad_arguments{"PassesPastTheTotal", false, {"1", "--steps", "2.1e-9,2.2e-9,2.3e-9"},
                      "transient-study: the list asks for more than 20000000 passes in all\n"},
        bad_arguments{"RepeatedStep", false, {"1", "--steps", "1e-4,0.0001"},
                      "transient-study: the step 0.0001 is given twice (1e-4 and 0.0001)\n"}),
    [](const testing::TestParamInfo<bad_arguments>& info) { return std::string(info.param.what); });

TEST(BadArguments, AnUnknownOptionPrintsTheUsage) {
  for (const char* tool : {HEATQUAD_STUDY, TRANSIENT_STUDY}) {
    const auto result = run(tool, {"1", "--fast"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.find("usage: "), 0U) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(run(tool, {}).status, 2);
    // --help asks for the usage: it goes to standard output, status 0.
    const auto help = run(tool, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, result.err);
    EXPECT_EQ(help.err, "");
  }
}

// The limits themselves are taken: one count of 10^6 subintervals, a step
// as long as the interval, and N with leading zeros.
TEST(Limits, AreAccepted) {
  const auto count = run(HEATQUAD_STUDY, {"2", "--csv", "--subintervals", "1000000"});
  EXPECT_EQ(count.status, 0) << count.err;
  EXPECT_EQ(split(count.out, '\n').size(), 6U);
  const auto step = run(TRANSIENT_STUDY, {"3", "--csv", "--steps", "0.02"});
  EXPECT_EQ(step.status, 0) << step.err;
  EXPECT_EQ(run(HEATQUAD_STUDY, {"001"}).out, run(HEATQUAD_STUDY, {"1"}).out);
  EXPECT_EQ(run(TRANSIENT_STUDY, {"04", "--csv"}).out, run(TRANSIENT_STUDY, {"4", "--csv"}).out);
}

// Standard output that cannot take the study: one line naming the
// failure, status 1. The shell prints the tool's status; SIGPIPE is ignored,
// as a caller that reads the status of each command may have it.
struct output_case {
  const char* what;
  const char* command;  // runs "$0" 1 --csv, then prints its status
  const char* reason;
};

class FailingOutput : public testing::TestWithParam<output_case> {};

TEST_P(FailingOutput, IsReportedWithStatusOne) {
  TESTKIT_NEEDS_POSIX();
  for (const std::string tool : {HEATQUAD_STUDY, TRANSIENT_STUDY}) {
    const auto result = run("/bin/sh", {"-c", "exec 3>&1; trap '' PIPE; " + std::string(GetParam().command), tool});
    EXPECT_EQ(result.out, "1\n") << tool;
    const std::string name = std::filesystem::path(tool).stem().string();
    EXPECT_EQ(result.err, name + ": standard output: write failed: " + GetParam().reason + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailingOutput,
                         testing::Values(output_case{"FullDisk", "\"$0\" 1 --csv >/dev/full; echo $?",
                                                     "No space left on device"},
                                         output_case{"Closed", "\"$0\" 1 --csv >&-; echo $?", "Bad file descriptor"},
                                         output_case{"BrokenPipe",
                                                     "{ sleep 0.2; \"$0\" 1 --csv; echo $? >&3; } | true",
                                                     "Broken pipe"}),
                         [](const testing::TestParamInfo<output_case>& info) { return std::string(info.param.what); });

}  // namespace
