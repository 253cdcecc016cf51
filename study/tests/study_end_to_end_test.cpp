// The study tools run as a user runs them: at a program's own step they
// show the values its report prints, they refuse bad arguments, and their
// text says what the orders mean.
#include <gtest/gtest.h>

#include <recout/recout.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::run;
using testkit::split;

// Runs of blanks separate words and leave no empty ones, which suits a report's padded columns.
// The CSV goes through split() instead, where an empty field has to keep its place.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Takes off leading blanks only. The text must hold something besides blanks, or substr throws.
std::string trimmed(const std::string& text) { return text.substr(text.find_first_not_of(' ')); }

// Brings a CSV field back to single precision, so that it can be rendered by the same recout calls
// as a report's value and compared as text.
float as_float(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

// The report's rows of numbers: records whose words are all numbers.
std::vector<std::vector<std::string>> number_rows(const std::vector<std::string>& records) {
  // The first word decides: it must consist of characters a number can have, and no conversion is
  // tried. A blank record is skipped before w[0] is touched, and a heading that opens with a
  // letter falls out.
  std::vector<std::vector<std::string>> rows;
  for (const std::string& record : records) {
    const auto w = words(record);
    if (w.empty() || w[0].find_first_not_of("-.0123456789E+") != std::string::npos) continue;
    rows.push_back(w);
  }
  return rows;
}

// `program` is the path of the program that prints the report, `n` the number by which the study
// tool knows the same program.
struct heat_case {
  const char* program;
  const char* n;
};

class HeatStudy : public testing::TestWithParam<heat_case> {};

// The exact integral as the text prints it, to 16 digits.
long double exact_integral(const std::string& n) {
  // The exact integral is no column of the CSV, so a second run in text form supplies it. strtold
  // stops at the first character after the number. A missing label gives 0, which the caller
  // asserts against before it divides by the value.
  const auto text = run(HEATQUAD_STUDY, {n, "--subintervals", "100"});
  const std::string label = "  exact integral  ";
  const std::size_t at = text.out.find(label);
  if (at == std::string::npos) return 0;
  return std::strtold(text.out.c_str() + at + label.size(), nullptr);
}

// The study and the program are run separately, and their values meet as text in the report's own
// format. The study's value at 100 subintervals must thus be the one the program prints, not
// merely close to it.
TEST_P(HeatStudy, ShowsTheReportsValuesAtAHundredSubintervals) {
  const auto result = run(HEATQUAD_STUDY, {GetParam().n, "--csv", "--subintervals", "100,200"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = split(result.out, '\n');
  // The heading and five rules at two counts each: 1 + 5 * 2.
  ASSERT_EQ(lines.size(), 11U);
  EXPECT_EQ(lines[0],
            "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program");
  const long double exact = exact_integral(GetParam().n);
  ASSERT_NE(exact, 0);
  // The report's five result records hold the heat and the integral last.
  const auto records = testkit::report_in_file(GetParam().program);
  // One heading record and five results, hence records[rule + 1] below.
  ASSERT_EQ(records.size(), 6U);
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const auto fields = split(lines[1 + 2 * rule], ',');
    ASSERT_EQ(fields.size(), 12U) << lines[1 + 2 * rule];
    EXPECT_EQ(fields[1], "100");
    const auto w = words(records[rule + 1]);
    // The words are counted from the end, so it does not matter how many words the rule's name
    // takes up at the front of the record.
    EXPECT_EQ(recout::render_free_form(as_float(fields[3])), w[w.size() - 2]) << "heat of rule " << rule;
    EXPECT_EQ(recout::render_free_form(as_float(fields[2])), w[w.size() - 1]) << "integral of rule " << rule;
    // The error is the program's value less the exact one, with its sign.
    const long double error = std::strtold(fields[4].c_str(), nullptr);
    const long double integral = std::strtold(fields[2].c_str(), nullptr);
    // The difference is scaled by the exact integral, so 1e-12 is a relative bound and the same
    // for all four programs. A wrong sign of the error would show as twice the relative error, far
    // above it.
    EXPECT_NEAR(static_cast<double>((error - (integral - exact)) / exact), 0, 1e-12) << lines[1 + 2 * rule];
    EXPECT_NEAR(static_cast<double>(std::strtold(fields[5].c_str(), nullptr) - error / exact), 0, 1e-15);
    // An order compares the errors at two counts, and 100 is the first of the list. The second
    // count is there to give the row a neighbour that must not leak into it.
    EXPECT_EQ(fields[6], "") << "no order at the first count";
    EXPECT_EQ(fields[7], "full");
    // Column 9, the breakpoint, goes unchecked because it is not the same for all programs: at 100
    // subintervals heatquad3 has it inside a cell, the others at a node.
    EXPECT_EQ(fields[8], "no");
    EXPECT_EQ(fields[10], "program");
    EXPECT_EQ(fields[11], "heatquad" + std::string(GetParam().n)) << "the program, for the picture's title";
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
  // Passes made before the first row: none for transient1, whose first row is the start, and 15
  // for transient4, whose first row at its step of 5e-5 s is therefore at 7.5e-4 s.
  int first_row_passes;
  // Indexed by the table's number less one. For transient2 the state is one step past the printed
  // time in the first table and two steps in the second. It is read only where passes_between_rows
  // is 0.
  int steps_after_printed[2];
};

class TransientStudy : public testing::TestWithParam<transient_case> {};

// The stability limit that a study's text states: "... up to h = 2.684e-04 s".
double stated_limit(const std::string& text) {
  const std::string label = "up to h = ";
  const std::size_t at = text.find(label);
  return at == std::string::npos ? 0 : std::stod(text.substr(at + label.size()));
}

TEST_P(TransientStudy, ShowsTheReportsRowsAtTheProgramsStep) {
  const transient_case& c = GetParam();
  const auto result = run(TRANSIENT_STUDY, {c.n, "--csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = split(result.out, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit,i_bound,u_bound");
  const std::string own_step = split(lines[1], ',')[0];
  const std::string limit = split(lines[1], ',')[12];
  const std::string i_bound = split(lines[1], ',')[13];
  const std::string u_bound = split(lines[1], ',')[14];
  // The limit and the bounds the text states, to their four digits.
  const std::string text = run(TRANSIENT_STUDY, {c.n}).out;
  EXPECT_NEAR(std::stod(limit), stated_limit(text), 5e-4 * std::stod(limit));
  char bounds[96];
  std::snprintf(bounds, sizeof bounds, "(|I| > %.4g A or |U| > %.4g V)", std::stod(i_bound), std::stod(u_bound));
  EXPECT_NE(text.find(bounds), std::string::npos) << bounds << "\n" << text;
  std::vector<std::vector<std::string>> study_rows;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    auto fields = split(lines[k], ',');
    ASSERT_EQ(fields.size(), 15U) << lines[k];
    EXPECT_EQ(fields[11], "transient" + std::string(c.n));
    EXPECT_EQ(fields[8], "stable");
    EXPECT_EQ(fields[9], "program");
    EXPECT_EQ(fields[10], "0.0099999997764825821");
    EXPECT_EQ(fields[12], limit) << "the same limit on every line";
    EXPECT_EQ(fields[13], i_bound) << "the same bounds on every line";
    EXPECT_EQ(fields[14], u_bound);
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

// The first two numbers after the flags are the passes between rows and before the first row.
// Where the former is 0, the printed time and the pair of offsets are used in their place.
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
  // The table is the first part indented by two blanks after a blank line. The second search
  // starts past that blank line, at table + 2, or it would find the same one again. Where either
  // mark is missing the result is "", which no expected verdict equals.
  const std::size_t table = text.find("\n\n  ");
  if (table == std::string::npos) return "";
  const std::size_t end = text.find("\n\n", table + 2);
  return end == std::string::npos ? "" : text.substr(end + 2);
}

// `lines` is the whole verdict, each sentence group with its newline, so an extra or missing line
// fails as well as a changed one.
struct verdict_case {
  bool heat;
  const char* n;
  std::string lines;
};

class DefaultStudy : public testing::TestWithParam<verdict_case> {};

// Where the breakpoint is a node of every grid but the orders do not show
// what a node does (heatquad3's grid times round to either piece), the
// verdict says what the rules would do, not that they do it.
TEST(HeatStudy, SaysWhatANodeWouldDoWhereTheOrdersDoNotShowIt) {
  // 100 is left out of the list on purpose of the case: there heatquad3's breakpoint lies halfway
  // inside a cell, and the tool would choose the other explanation, as the default list for
  // program 3 shows below.
  const auto result = run(HEATQUAD_STUDY, {"3", "--subintervals", "200,400,800,1600"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(verdict_lines(result.out),
            "i\u00b2 jumps by J = 1.166e-03 at the breakpoint: trapezoid is first order here; the orders of left, right, "
            "central and simpson are irregular, agreeing on no order within 0.25.\n"
            "The breakpoint is a node of every grid here, whose rounded grid time decides which piece it takes: there "
            "the jump would make the trapezoid and Simpson rules first order, as the left and right rectangles are, "
            "and leave the central rule, which samples midpoints only, second order; the orders here do not all show "
            "it.\n");
}

// Runs the tool with N alone, so a change to the default list changes the expected text as much as
// a change of wording does.
TEST_P(DefaultStudy, SaysWhatItsOrdersShow) {
  const auto result = run(GetParam().heat ? HEATQUAD_STUDY : TRANSIENT_STUDY, {GetParam().n});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(verdict_lines(result.out), GetParam().lines) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DefaultStudy,
    testing::Values(
        verdict_case{true, "1",
                     "i\u00b2 jumps by J = 1.728e-03 at the breakpoint: left, right, trapezoid and simpson are first order here; central is second order.\n"
                     "The breakpoint is a node of every grid here, whose rounded grid time decides which piece it takes: there the jump makes the trapezoid and Simpson rules first order, as the left and right rectangles are, and the central rule, which samples midpoints only, keeps second order.\n"
                     "At 800 and 1600 subintervals the error of central is within single-precision rounding (2^-24 sqrt(n) of the integral): the sums, not the rule, set it there, and the verdict leaves those counts out.\n"},
        verdict_case{true, "2",
                     "i\u00b2 jumps by J = 4.214e-03 at the breakpoint: left, right, trapezoid and simpson are first order here; central is second order.\n"
                     "The breakpoint is a node of every grid here, whose rounded grid time decides which piece it takes: there the jump makes the trapezoid and Simpson rules first order, as the left and right rectangles are, and the central rule, which samples midpoints only, keeps second order.\n"
                     "At 1600 subintervals the error of central is within single-precision rounding (2^-24 sqrt(n) of the integral): the sums, not the rule, set it there, and the verdict leaves those counts out.\n"},
        verdict_case{true, "3",
                     "i\u00b2 jumps by J = 1.166e-03 at the breakpoint: trapezoid is first order here; the orders of left, right, central and simpson are irregular, agreeing on no order within 0.25.\n"
                     "At 100 subintervals the breakpoint lies inside a cell, at 0.50 of it: there the jump adds about h J f to the central rule and h J (f - 1/2) to the trapezoids (f the place in the cell), so every rule is first order, the central one too; at the other counts it is a node, whose rounded grid time decides which piece it takes, and there the central rule alone could keep second order, though its orders here do not show it. Where the place changes from count to count, so does the first-order factor, and the orders do not settle.\n"},
        verdict_case{true, "4",
                     "i\u00b2 jumps by J = 7.470e-04 at the breakpoint: left, right, trapezoid and simpson are first order here; central is second order.\n"
                     "The breakpoint is a node of every grid here, whose rounded grid time decides which piece it takes: there the jump makes the trapezoid and Simpson rules first order, as the left and right rectangles are, and the central rule, which samples midpoints only, keeps second order.\n"
                     "At 800 and 1600 subintervals the error of central is within single-precision rounding (2^-24 sqrt(n) of the integral): the sums, not the rule, set it there, and the verdict leaves those counts out.\n"},
        verdict_case{false, "1",
                     "The trapezoidal predictor-corrector rule is stable for this circuit up to h = 2.684e-04 s: the largest step with |R(h\u03bb)| <= 1, R(z) = 1 + z + z\u00b2/2, for its eigenvalues \u03bb = -7.451e+03 and -8.435e+02 1/s.\n"
                     "Before t1 the trapezoidal predictor-corrector rule is second order (U: 1.97, 1.99) down to 2.5e-05 s; below that the single-precision floor.\n"
                     "After t1 the orders of U are irregular (1.04, 10.78; from 5e-05 to 2.5e-05 s the error drops 1760-fold).\n"
                     "The source goes off a step after t1 at 0.0001 and 5e-05 s; at t1 itself (within 2.91e-11 s) at 2.5e-05, 1.25e-05 and 6.25e-06 s: where it goes off at t1, its extra step disappears.\n"
                     "At 1.25e-05 and 6.25e-06 s the single-precision time and state, not the rule, set U's error: it departs by more than a quarter from the same rule's error in the extended type, with the source switched off at the same pass (the last columns estimate that floor: |U'| times the lag of the time accumulated in single precision, plus 2^-24 sqrt(n) |U|); the verdict leaves those steps out there.\n"},
        verdict_case{false, "2",
                     "The midpoint rule is stable for this circuit up to h = 2.684e-04 s: the largest step with |R(h\u03bb)| <= 1, R(z) = 1 + z + z\u00b2/2, for its eigenvalues \u03bb = -7.451e+03 and -8.435e+02 1/s.\n"
                     "Before t1 the midpoint rule is second order (U: 2.41, 2.21, 2.11, 2.05).\n"
                     "After t1 the source's extra step dominates: first order (U: 0.91, 0.98, 0.99, 1.00).\n"},
        verdict_case{false, "3",
                     "The re-slope rule is stable for this circuit up to h = 1.342e-04 s: the largest step with |R(h\u03bb)| <= 1, R(z) = 1 + z + z\u00b2, for its eigenvalues \u03bb = -7.451e+03 and -8.435e+02 1/s.\n"
                     "Before t1 the re-slope rule is first order (U: 0.64, 0.95, 1.00, 1.01); at 0.0001 s, above half the stability limit, the order is not yet the asymptotic one.\n"
                     "After t1 the orders of U are irregular (0.16, 3.02, 1.06, 1.06; from 5e-05 to 2.5e-05 s the error drops 8.11-fold).\n"
                     "The source goes off a step after t1 at 0.0001 and 5e-05 s; at t1 itself (within 2.91e-11 s) at 2.5e-05, 1.25e-05 and 6.25e-06 s: where it goes off at t1, its extra step disappears.\n"},
        verdict_case{false, "4",
                     "The re-slope rule is stable for this circuit up to h = 1.342e-04 s: the largest step with |R(h\u03bb)| <= 1, R(z) = 1 + z + z\u00b2, for its eigenvalues \u03bb = -7.451e+03 and -8.435e+02 1/s.\n"
                     "Before t1 the re-slope rule is first order (U: 0.97, 1.00, 1.01, 1.00).\n"
                     "After t1 the orders of U are irregular (1.77, 1.12, 1.07).\n"
                     "The source goes off a step after t1 at 5e-05 and 3.12e-06 s; at t1 itself (within 2.91e-11 s) at 2.5e-05, 1.25e-05 and 6.25e-06 s: where it goes off at t1, its extra step disappears.\n"
                     "At 3.12e-06 s the extra step comes back, and U's error after t1 grows with it (U: -0.30).\n"}),
    [](const testing::TestParamInfo<verdict_case>& info) {
      return std::string(info.param.heat ? "heatquad" : "transient") + info.param.n;
    });

TEST(StudyText, MarksACountWhoseLoopsMissAPass) {
  // At 300 subintervals the rounded step makes a loop end one pass early. The value is still
  // shown, with the reason, but it must take no part in an order, in the verdict or in the CSV's
  // order column.
  const auto text = run(HEATQUAD_STUDY, {"1", "--subintervals", "200,300,400"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  left            300  node        3.223720E-05   6.060593E-05   -1.440e-07     -4.446e-03 "
                          "      (the left loop made 299 passes of 300: not the rule's error)\n"),
            std::string::npos)
      << text.out;
  // With 300 left out, 400 is compared with 200. The count doubles and the order is 1.01, so the
  // error has about halved, as a first-order rule's should.
  EXPECT_NE(text.out.find("  left            400  node        3.233840E-05   6.079619E-05   -4.277e-08     -1.321e-03 "
                          "    1.01\n"),
            std::string::npos)
      << "the order at 400 is against 200\n" << text.out;
  // Only the first line is compared here. Were there no newline, npos + 1 would wrap to 0 and give
  // an empty string, so the check would fail without reading past the end.
  const std::string lines_of_verdict = verdict_lines(text.out);
  // Two usable counts give one order for each rule, and one order cannot show that it has settled.
  EXPECT_EQ(lines_of_verdict.substr(0, lines_of_verdict.find('\n') + 1),
            "i\u00b2 jumps by J = 1.728e-03 at the breakpoint: too few counts to tell the order of left, right, "
            "central, trapezoid and simpson.\n");
  EXPECT_NE(lines_of_verdict.find("\nAt 300 subintervals the rounded step makes some of the program's loops miss or "
                                  "add a pass: those values are not the rules' errors and are left out of every order "
                                  "and the verdict.\n"),
            std::string::npos)
      << lines_of_verdict;
  const auto csv = run(HEATQUAD_STUDY, {"1", "--csv", "--subintervals", "200,300,400"});
  const auto lines = split(csv.out, '\n');
  // The heading and five rules at three counts: 1 + 5 * 3. For each rule the row for 300 is 2 + 3
  // * rule, and the one for 400 follows it.
  ASSERT_EQ(lines.size(), 16U);
  for (std::size_t rule = 0; rule < 5; ++rule) {
    const auto at_300 = split(lines[2 + 3 * rule], ',');
    ASSERT_EQ(at_300.size(), 12U);
    EXPECT_EQ(at_300[1], "300");
    // The order is left empty and the passes read "short", so a reader of the CSV can tell a
    // missed pass from a first count, whose order is empty too but whose passes read "full".
    EXPECT_EQ(at_300[6], "");
    EXPECT_EQ(at_300[7], "short");
    EXPECT_NE(split(lines[3 + 3 * rule], ',')[6], "") << "an order at 400";
  }
  // Simpson's rule works on pairs of subintervals, so 99 leaves one over. The line stays in the
  // table with the reason in place of a value.
  const auto odd = run(HEATQUAD_STUDY, {"2", "--subintervals", "99"});
  EXPECT_NE(odd.out.find("simpson          99  0.88        (not computed: with an odd count the program's sums would "
                         "skip a point)"),
            std::string::npos)
      << odd.out;
}

// `message` includes the tool's name and the closing newline, and is compared with the whole of
// standard error.
struct bad_arguments {
  const char* what;
  bool heat;  // heatquad-study, or transient-study
  std::vector<std::string> arguments;
  std::string message;  // the one line on standard error
};

class BadArguments : public testing::TestWithParam<bad_arguments> {};

// Empty standard output matters as much as the status: a list is judged as a whole before any
// study is printed, so a bad last item leaves no half table behind. Status 2 stands for refused
// input, while failed output gives 1.
TEST_P(BadArguments, AreRefusedWithOneLineAndStatusTwo) {
  const bad_arguments& c = GetParam();
  const auto result = run(c.heat ? HEATQUAD_STUDY : TRANSIENT_STUDY, c.arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, c.message);
}

// Shared by the steps that are too short. It stands above the suite because objects of one source
// file are initialised in order, so it is ready when the cases are built.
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
        bad_arguments{"CountBeyondSixtyFourBits", true, {"1", "--subintervals", "9223372036854775808"},
                      "heatquad-study: the count 9223372036854775808 is too large: at most 1000000 subintervals\n"},
        bad_arguments{"ReportCountBeyondSixtyFourBits", true, {"1", "--report", "9223372036854775808", "NUL"},
                      "heatquad-study: the count 9223372036854775808 is too large: at most 1000000 subintervals\n"},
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

// An option misspelt is named in one line, with the nearest; --help and -h
// print the usage on standard output with status 0.
TEST(BadArguments, AnUnknownOptionIsNamedInOneLine) {
  for (const char* tool : {HEATQUAD_STUDY, TRANSIENT_STUDY}) {
    const std::string name = std::filesystem::path(tool).stem().string();
    const auto result = run(tool, {"1", "--cvs"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, name + ": unrecognized option '--cvs'; did you mean '--csv'?\n");
    EXPECT_EQ(result.out, "");
    const auto none = run(tool, {});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;
    const auto help = run(tool, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("usage: " + name + " N ["), 0U) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(run(tool, {"-h"}).out, help.out);
    // A bundle of short options is taken letter by letter, as getopt
    // takes it: -h answers at once, and the first letter that is no option
    // is named.
    const auto bundle = run(tool, {"-hv"});
    EXPECT_EQ(bundle.status, 0);
    EXPECT_EQ(bundle.out, help.out);
    const auto unknown = run(tool, {"-vh"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, name + ": invalid option -- 'v'\n");
  }
  const auto split_list = run(HEATQUAD_STUDY, {"1", "--subintervals", "100,", "200,", "400"});
  EXPECT_EQ(split_list.status, 2);
  EXPECT_EQ(split_list.err, "heatquad-study: the list of --subintervals is split at its blanks (\"100,\" \"200,\"): "
                            "write it as one word, with no blank after a comma\n");
}

// The limits themselves are taken: one count of 10^6 subintervals, a step
// as long as the interval, and N with leading zeros.
TEST(Limits, AreAccepted) {
  const auto count = run(HEATQUAD_STUDY, {"2", "--csv", "--subintervals", "1000000"});
  EXPECT_EQ(count.status, 0) << count.err;
  // The heading and one row for each of the five rules.
  EXPECT_EQ(split(count.out, '\n').size(), 6U);
  const auto step = run(TRANSIENT_STUDY, {"3", "--csv", "--steps", "0.02"});
  EXPECT_EQ(step.status, 0) << step.err;
  // Compared with the plain spelling's output, which shows that the zeros are gone from the text
  // and, in the next line, from the CSV's program column too.
  EXPECT_EQ(run(HEATQUAD_STUDY, {"001"}).out, run(HEATQUAD_STUDY, {"1"}).out);
  EXPECT_EQ(run(TRANSIENT_STUDY, {"04", "--csv"}).out, run(TRANSIENT_STUDY, {"4", "--csv"}).out);
}

// Standard output that cannot take the study: one line naming the
// failure, status 1. The shell prints the tool's status; SIGPIPE is ignored,
// as a caller that reads the status of each command may have it.
struct output_case {
  const char* what;
  const char* command;  // runs "$0" 1 --csv, then prints its status
  // The C library's own words for the error, in the order of the cases ENOSPC, EBADF and EPIPE.
  const char* reason;
};

class FailingOutput : public testing::TestWithParam<output_case> {};

TEST_P(FailingOutput, IsReportedWithStatusOne) {
  TESTKIT_NEEDS_POSIX();
  for (const std::string tool : {HEATQUAD_STUDY, TRANSIENT_STUDY}) {
    // The tool's path is passed as $0, so it needs no quoting inside the script. Descriptor 3
    // keeps the real standard output, by which the broken-pipe case prints the status past its
    // pipe. An ignored signal stays ignored in the commands the shell starts, so the tool sees the
    // failed write instead of being killed by SIGPIPE.
    const auto result = run("/bin/sh", {"-c", "exec 3>&1; trap '' PIPE; " + std::string(GetParam().command), tool});
    // Standard output holds the echoed status and nothing else, since the CSV went to the place
    // that fails.
    EXPECT_EQ(result.out, "1\n") << tool;
    const std::string name = std::filesystem::path(tool).stem().string();
    EXPECT_EQ(result.err, name + ": standard output: write failed: " + GetParam().reason + "\n");
  }
}

// Writes to /dev/full fail for want of space, and >&- starts the tool with no standard output at
// all. In the third case `true` reads nothing and exits, and the pause gives it time to do so
// before the tool writes into the pipe.
INSTANTIATE_TEST_SUITE_P(Kinds, FailingOutput,
                         testing::Values(output_case{"FullDisk", "\"$0\" 1 --csv >/dev/full; echo $?",
                                                     "No space left on device"},
                                         output_case{"Closed", "\"$0\" 1 --csv >&-; echo $?", "Bad file descriptor"},
                                         output_case{"BrokenPipe",
                                                     "{ sleep 0.2; \"$0\" 1 --csv; echo $? >&3; } | true",
                                                     "Broken pipe"}),
                         [](const testing::TestParamInfo<output_case>& info) { return std::string(info.param.what); });

// A problem of the program's own data, as --print-data writes it.
struct program_case {
  const char* tool;
  const char* n;
};

class ProblemFile : public testing::TestWithParam<program_case> {};

// The file the tool writes, given back unchanged, gives the study of N
// byte for byte, in text and CSV, in both arithmetics.
TEST_P(ProblemFile, OfTheBuiltInDataGivesTheProgramsStudy) {
  // Two runs differ only in where the data come from, the number or the file, so any digit lost in
  // writing or reading the data shows as a difference in the studies.
  const program_case& c = GetParam();
  const testkit::scratch_directory scratch;
  const auto data = run(c.tool, {"--print-data", c.n});
  ASSERT_EQ(data.status, 0) << data.err;
  EXPECT_EQ(data.out.find("# "), 0U) << "the file opens with what it holds";
  // The stream is a temporary that closes at the end of the statement, so the data are on disk
  // before the tool opens them. Binary mode keeps the bytes as the tool wrote them.
  std::ofstream(scratch / "problem.toml", std::ios::binary) << data.out;
  const std::string file = (scratch / "problem.toml").string();
  // The empty set is the default run: text output in the program's arithmetic.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--csv"}, {"--arithmetic", "both"}, {"--csv", "--arithmetic", "ideal"}}) {
    std::vector<std::string> by_number{c.n};
    std::vector<std::string> by_file{"--problem", file};
    by_number.insert(by_number.end(), options.begin(), options.end());
    by_file.insert(by_file.end(), options.begin(), options.end());
    const auto built_in = run(c.tool, by_number);
    const auto from_file = run(c.tool, by_file);
    ASSERT_EQ(built_in.status, 0) << built_in.err;
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_file.out, built_in.out) << testing::PrintToString(options);
  }
}

// --report with the program's own step or count writes the program's own
// report, byte for byte, to a file and to the console.
TEST_P(ProblemFile, GivesTheProgramsReportAtItsOwnStepOrCount) {
  const program_case& c = GetParam();
  // Compared as strings, because both sides are C strings and == on them would compare addresses.
  const bool heat = std::string(c.tool) == HEATQUAD_STUDY;
  const std::string program = std::string(heat ? "heatquad" : "transient") + c.n;
  const std::map<std::string, std::string> programs{
      {"heatquad1", HEATQUAD1},   {"heatquad2", HEATQUAD2},   {"heatquad3", HEATQUAD3},   {"heatquad4", HEATQUAD4},
      {"transient1", TRANSIENT1}, {"transient2", TRANSIENT2}, {"transient3", TRANSIENT3}, {"transient4", TRANSIENT4}};
  // The programs' own values: 100 subintervals for the heat programs, 1e-4 s for transient1 to
  // transient3 and 5e-5 s for transient4. At any other value the reports would rightly differ.
  const std::string own = heat ? "100" : (std::string(c.n) == "4" ? "5e-5" : "1e-4");
  const testkit::scratch_directory scratch;
  // The last argument is the directory the tool runs in, so the bare name study.txt lands in the
  // scratch directory.
  const auto written = run(c.tool, {c.n, "--report", own, "study.txt"}, "", scratch.path());
  ASSERT_EQ(written.status, 0) << written.err;
  // With a file as the destination nothing goes to the console, neither the report nor a remark.
  EXPECT_EQ(written.out + written.err, "");
  const auto by_program = run(programs.at(program), {"program.txt"}, "", scratch.path());
  ASSERT_EQ(by_program.status, 0) << by_program.err;
  EXPECT_EQ(testkit::read_file(scratch / "study.txt"), testkit::read_file(scratch / "program.txt"));
  // CON names the console, so the report comes out on standard output, for the tool and the
  // program alike.
  const auto console = run(c.tool, {c.n, "--report", own, "CON"});
  EXPECT_EQ(console.status, 0) << console.err;
  EXPECT_EQ(console.out, run(programs.at(program), {"CON"}).out);
}

// The tool's name and N together make the test name, since each number occurs once for each tool.
INSTANTIATE_TEST_SUITE_P(Programs, ProblemFile,
                         testing::Values(program_case{HEATQUAD_STUDY, "1"}, program_case{HEATQUAD_STUDY, "2"},
                                         program_case{HEATQUAD_STUDY, "3"}, program_case{HEATQUAD_STUDY, "4"},
                                         program_case{TRANSIENT_STUDY, "1"}, program_case{TRANSIENT_STUDY, "2"},
                                         program_case{TRANSIENT_STUDY, "3"}, program_case{TRANSIENT_STUDY, "4"}),
                         [](const testing::TestParamInfo<program_case>& info) {
                           return testkit::program_name(info.param.tool) + info.param.n;
                         });

// A problem file and a report named in Cyrillic and Greek at once, which
// no single code page holds: the tools take the names as given (on Windows
// through the wide command line and the wide file calls).
TEST_P(ProblemFile, AndAReportNamedBeyondAscii) {
  const program_case& c = GetParam();
  const testkit::scratch_directory scratch;
  // One name mixes both scripts, so converting it to any single code page would lose letters of
  // one of them.
  const std::string problem = "задача-πρόβλημα.toml";
  const std::string report = "отчёт-αναφορά.txt";
  const auto data = run(c.tool, {"--print-data", c.n});
  ASSERT_EQ(data.status, 0) << data.err;
  std::ofstream(scratch.path() / testkit::utf8_path(problem), std::ios::binary) << data.out;
  // Run inside the scratch directory, so that the argument is the bare name and its letters are
  // all the tool has to find the file by.
  const auto from_file = run(c.tool, {"--problem", problem, "--csv"}, "", scratch.path());
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_file.out, run(c.tool, {c.n, "--csv"}).out);
  const std::string own = std::string(c.tool) == HEATQUAD_STUDY ? "100" : (std::string(c.n) == "4" ? "5e-5" : "1e-4");
  const auto written = run(c.tool, {"--problem", problem, "--report", own, report}, "", scratch.path());
  EXPECT_EQ(written.status, 0) << written.err;
  // The same report under an ASCII name, made from N: equal contents show that both the problem
  // file and the destination were the ones meant.
  ASSERT_EQ(run(c.tool, {c.n, "--report", own, "plain.txt"}, "", scratch.path()).status, 0);
  EXPECT_EQ(testkit::read_file(scratch.path() / testkit::utf8_path(report)), testkit::read_file(scratch / "plain.txt"));
  const auto missing = run(c.tool, {"--problem", "нет-" + problem}, "", scratch.path());
  EXPECT_EQ(missing.status, 2);
  // The name has to come back unharmed in the message. The system's reason after it is left open
  // here.
  EXPECT_NE(missing.err.find(": нет-" + problem + ": cannot read: "), std::string::npos) << missing.err;
}

// The report at another step keeps the program's cadence: transient3 at
// h/2 makes 401 passes and a row every tenth, 41 rows under its heading;
// heatquad2 on 200 subintervals prints its six records with other values.
TEST(Report, AtAnotherStepOrCountKeepsTheProgramsLayout) {
  // 0.02 / 0.00005 = 400 steps, and the state at the start makes 401. Rows fall at passes 0, 10,
  // ..., 400, which is 41, and the heading makes 42 lines.
  const auto rows = run(TRANSIENT_STUDY, {"3", "--report", "0.00005", "CON"});
  ASSERT_EQ(rows.status, 0) << rows.err;
  EXPECT_EQ(std::count(rows.out.begin(), rows.out.end(), '\n'), 42);
  const auto heat = run(HEATQUAD_STUDY, {"2", "--report", "200", "CON"});
  ASSERT_EQ(heat.status, 0) << heat.err;
  // The layout alone would also fit a tool that ignored COUNT, so the values must differ from
  // those at 100.
  EXPECT_NE(heat.out, run(HEATQUAD_STUDY, {"2", "--report", "100", "CON"}).out);
  EXPECT_EQ(std::count(heat.out.begin(), heat.out.end(), '\n'), 6);
  // A count or step out of bounds is refused as in a list.
  const auto huge = run(HEATQUAD_STUDY, {"2", "--report", "1000001", "CON"});
  EXPECT_EQ(huge.status, 2);
  // The same words as for a list, without the remark on the default list, since the count was
  // given by the user.
  EXPECT_EQ(huge.err, "heatquad-study: the count 1000001 is too large: at most 1000000 subintervals\n");
  EXPECT_EQ(run(TRANSIENT_STUDY, {"3", "--report", "1", "CON"}).status, 2);
}

// `message` follows the file's name directly: it starts with :LINE:COLUMN: where the fault has a
// place, and with a colon and a blank where a key is missing altogether.
struct bad_file {
  const char* what;
  bool heat;
  bool whole;           // text is the whole file, else a line that replaces one of program 3's
  std::string text;
  std::string message;  // after "TOOL: FILE"
};

class BadProblemFile : public testing::TestWithParam<bad_file> {};

// The built-in data of program 3 with one line changed: the line of the
// key that `line` sets, or `line` added at the end.
std::string changed(bool heat, const std::string& line) {
  std::string text = run(heat ? HEATQUAD_STUDY : TRANSIENT_STUDY, {"--print-data", "3"}).out;
  // The key is the text before the first blank. A line without one, such as [circuit], is its own
  // key, is not found in the data and so goes to the end.
  const std::string key = line.substr(0, line.find(' '));
  // The newline before the key and the " = " after it keep a short key such as l or h from
  // matching inside a longer one or in a comment. A key on the very first line would not be found
  // this way.
  const std::size_t at = text.find("\n" + key + " = ");
  if (at == std::string::npos) return text + line + "\n";
  const std::size_t end = text.find('\n', at + 1);
  // The old line goes up to but not including its newline, so the number of lines stays the same
  // and the positions in the expected messages hold.
  return text.replace(at + 1, end - at - 1, line);
}

// The file is named relative to the directory the tool runs in, so the message holds plain
// bad.toml and no path that changes from run to run.
TEST_P(BadProblemFile, IsRefusedWithOneLineAndStatusTwo) {
  const bad_file& c = GetParam();
  const testkit::scratch_directory scratch;
  const std::string text = c.whole ? c.text : changed(c.heat, c.text);
  std::ofstream(scratch / "bad.toml", std::ios::binary) << text;
  const auto result = run(c.heat ? HEATQUAD_STUDY : TRANSIENT_STUDY, {"--problem", "bad.toml"}, "", scratch.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(c.heat ? "heatquad-study" : "transient-study") + ": bad.toml" + c.message + "\n");
}

// Columns count from 1 and point at the value for a bad value, at the key for an unknown one: in
// "t_break = 0.02" the value starts at column 11, and an unknown key stands at column 1. In "r1 =
// 30 30" the second 30 starts at column 9. The limits on times exclude their ends, so t1 equal to
// t2 is refused. A change to the layout of the printed data moves the line numbers here.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadProblemFile,
    testing::Values(
        bad_file{"SyntaxError", false, true, "program = \"transient3\"\nr1 = 30 30\n",
                 ":2:9: Error while parsing key-value pair: expected a comment or whitespace, saw '3'"},
        bad_file{"UnknownKey", false, false, "lh = 1", ":26:1: unknown key 'lh' for transient3; did you mean 'l'?"},
        bad_file{"UnknownKeyFarFromAny", true, false, "voltage = 1", ":22:1: unknown key 'voltage' for heatquad3"},
        bad_file{"MissingKey", false, true, "program = \"transient3\"\nr1 = 30\n",
                 ": the key 'r2' (resistance across the source terminals, in ohm) is missing"},
        bad_file{"MissingProgram", false, true, "r1 = 30\n", ": the key 'program' (the program whose data these are) is missing"},
        bad_file{"ProgramOfTheOtherTool", false, true, "program = \"heatquad3\"\n",
                 ":1:11: program = \"heatquad3\" is not a program this tool takes: transient1, transient2, transient3 or "
                 "transient4"},
        bad_file{"WrongType", false, false, "l = \"5.57 mH\"", ":17:5: l must be a number, not a string"},
        bad_file{"ZeroResistance", false, false, "r4 = 0", ":14:6: r4 must be positive, not 0"},
        bad_file{"NegativeCapacitance", false, false, "c = -2e-5", ":18:5: c must be positive, not -2e-5"},
        bad_file{"NotFinite", false, false, "l = nan", ":17:5: l must be a finite number, not nan"},
        bad_file{"BeyondSinglePrecision", false, false, "em = 1e39", ":19:6: em = 1e39 is beyond the single-precision range"},
        bad_file{"SwitchOffAfterTheEnd", false, false, "t1 = 0.02", ":23:6: t1 must lie after start and before t2"},
        bad_file{"EndBeforeStart", false, false, "t2 = -1", ":24:6: t2 must lie after start"},
        bad_file{"StepLongerThanTheInterval", false, false, "h = 0.03",
                 ":25:5: the step h is longer than the interval from start to t2"},
        bad_file{"StepOfTooManyPasses", false, false, "h = 1e-9", ":25:5: the step h would make more than 10000000 passes"},
        bad_file{"ZeroStep", false, false, "h = 0", ":25:5: h must be positive, not 0"},
        bad_file{"BreakpointOutsideTheInterval", true, false, "t_break = 0.02",
                 ":14:11: t_break must lie within the interval from t_start to t_end"},
        bad_file{"EmptyInterval", true, false, "t_end = 0.01", ":12:9: t_end must lie after t_start"},
        bad_file{"CountNotWhole", true, false, "n_steps = 100.5",
                 ":13:11: n_steps must be a whole number of subintervals from 1 to 1000000, not 100.5"},
        bad_file{"CountOnePastTheBound", true, false, "n_steps = 1000001",
                 ":13:11: n_steps must be a whole number of subintervals from 1 to 1000000, not 1000001"},
        bad_file{"NotAFile", true, true, "", ": the key 'program' (the program whose data these are) is missing"},
        bad_file{"CyrillicKey", false, false, "\u0451\u043c\u043a\u043e\u0441\u0442\u044c = 1",
                 ":26:1: a character outside ASCII: keys, numbers and the program's name are ASCII, other text belongs "
                 "in a comment"},
        bad_file{"Table", false, false, "[circuit]",
                 ":26:1: a table or an array: a problem file holds keys and numbers alone"},
        bad_file{"TableHeaderOfThreeBrackets", true, true, "[[[x\n",
                 ":1:1: a table or an array: a problem file holds keys and numbers alone"}),
    [](const testing::TestParamInfo<bad_file>& info) { return std::string(info.param.what); });

// A file at the bound is read, one byte more is not; a name that cannot be
// read is named with the reason.
TEST(BadProblemFile, LargerThanTheBoundOrUnreadable) {
  const testkit::scratch_directory scratch;
  std::string text = run(TRANSIENT_STUDY, {"--print-data", "2"}).out;
  // The padding is one long comment, so only the size is tested: the text, 65536 - size - 1 signs
  // and a newline make exactly 65536 bytes. The subtraction is unsigned, so the data must be
  // shorter than the bound.
  text += std::string(65536 - text.size() - 1, '#') + "\n";
  std::ofstream(scratch / "largest.toml", std::ios::binary) << text;
  EXPECT_EQ(run(TRANSIENT_STUDY, {"--problem", "largest.toml"}, "", scratch.path()).status, 0);
  // One more # makes 65537 bytes. It would be a valid comment, so nothing but the size can refuse
  // it.
  std::ofstream(scratch / "larger.toml", std::ios::binary) << text << "#";
  const auto larger = run(TRANSIENT_STUDY, {"--problem", "larger.toml"}, "", scratch.path());
  EXPECT_EQ(larger.status, 2);
  EXPECT_EQ(larger.err, "transient-study: larger.toml: larger than 65536 bytes: not a problem file\n");
  const auto missing = run(HEATQUAD_STUDY, {"--problem", "missing.toml"}, "", scratch.path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "heatquad-study: missing.toml: cannot read: No such file or directory\n");
  // A comment holds any UTF-8 text.
  std::ofstream(scratch / "russian.toml", std::ios::binary)
      << "# \u0435\u043c\u043a\u043e\u0441\u0442\u044c [pF]\n" << run(TRANSIENT_STUDY, {"--print-data", "2"}).out;
  EXPECT_EQ(run(TRANSIENT_STUDY, {"--problem", "russian.toml"}, "", scratch.path()).out, run(TRANSIENT_STUDY, {"2"}).out);
  // Standard input serves as the file too.
  const auto piped = run(TRANSIENT_STUDY, {"--problem", "-", "--csv"}, run(TRANSIENT_STUDY, {"--print-data", "4"}).out);
  // The name - stands for standard input, and the study must be the one N gives, as with a file on
  // disk.
  EXPECT_EQ(piped.out, run(TRANSIENT_STUDY, {"4", "--csv"}).out);
}

// transient3 at 0.0005 s, inside every bound but far above its stability
// limit: the step is marked unstable, with the time its state left the
// bound, and the stable steps of the list are studied as usual.
TEST(UnstableStep, IsMarkedAndTheOtherStepsGoOn) {
  const auto alone = run(TRANSIENT_STUDY, {"3", "--steps", "0.0005"});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.out.find("unstable: the state left the bound at t = 0.0015 s"), std::string::npos) << alone.out;
  const auto list = run(TRANSIENT_STUDY, {"3", "--steps", "1e-3,5e-4,2e-4,1e-4"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("  9.9999997e-05      1    21  3.020e-02"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Unstable at 0.001, 0.0005 and 0.0002 s, above the limit (the bound: 1000 times"), std::string::npos) << list.out;
  const auto csv = run(TRANSIENT_STUDY, {"3", "--steps", "5e-4,1e-4", "--csv"});
  ASSERT_EQ(csv.status, 0);
  const auto lines = split(csv.out, '\n');
  std::size_t unstable = 0, left = 0, stable = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const auto f = split(lines[k], ',');
    ASSERT_EQ(f.size(), 15U) << lines[k];
    EXPECT_EQ(f[12], split(lines[1], ',')[12]) << "the limit on the unstable step's lines too";
    EXPECT_EQ(f[13] + f[14], split(lines[1], ',')[13] + split(lines[1], ',')[14]) << "and the bounds";
    if (f[8] == "unstable") ++unstable;
    if (f[8] == "unstable" && f[2].empty()) {
      ++left;
      EXPECT_EQ(f[3], "0.001500000071246177") << "the time its state left the bound: 3 steps";
    }
    if (f[8] == "stable") ++stable;
  }
  EXPECT_GT(unstable, 1U);
  EXPECT_EQ(left, 1U);
  EXPECT_EQ(stable, 21U);
}

// The lists of a lecturer's stability demonstration: the verdicts take
// their orders between stable steps above the floor only, and say where
// the floor begins.
TEST(Verdict, OfStepsAboveTheLimitAndAtTheFloor) {
  // transient1 is stable up to 2.684e-4 s, so 1e-3 lies above the limit and the other three steps
  // below it.
  const auto coarse = run(TRANSIENT_STUDY, {"1", "--steps", "1e-3,1e-4,1e-5,1e-6"});
  EXPECT_EQ(coarse.status, 0);
  EXPECT_NE(coarse.out.find("Unstable at 0.001 s, above the limit"), std::string::npos) << coarse.out;
  // The error falls enormously from an unstable step to a stable one. A drop of so many fold would
  // say nothing about the rule, so it must not be reported.
  EXPECT_EQ(coarse.out.find("-fold"), std::string::npos) << "no drop from an unstable step";
  const auto fine = run(TRANSIENT_STUDY, {"1", "--steps", "1e-4,5e-5,2e-5,1e-5,5e-6,2e-6,1e-6"});
  // Two orders from three steps, 1e-4, 5e-5 and 2e-5 s. The order from 2e-5 to 1e-5 is left out
  // because its finer step is already at the floor.
  EXPECT_NE(fine.out.find("Before t1 the trapezoidal predictor-corrector rule is second order (U: 1.97, 1.96) down to "
                          "2e-05 s; below that the single-precision floor."),
            std::string::npos)
      << fine.out;
  EXPECT_NE(fine.out.find("At 1e-05, 5e-06, 2e-06 and 1e-06 s the single-precision time and state, not the rule, set "
                          "U's error before t1"),
            std::string::npos)
      << fine.out;
  // In the rule's own arithmetic the same list keeps second order.
  const auto ideal = run(TRANSIENT_STUDY, {"1", "--arithmetic", "ideal", "--steps", "1e-4,5e-5,2e-5,1e-5,5e-6,2e-6,1e-6"});
  // All seven steps count here and give six orders. This shows that the floor above comes from
  // single precision and not from the rule.
  EXPECT_NE(ideal.out.find("Before t1 the trapezoidal predictor-corrector rule is second order (U: 1.97, 2.00, 2.00, "
                           "2.00, 2.00, 2.00)."),
            std::string::npos)
      << ideal.out;
  const auto heat = run(HEATQUAD_STUDY, {"2", "--subintervals", "110,220,440,880,1760"});
  // Each count is twice the one before, so the place in the cell doubles and loses its whole part:
  // 0.20, 0.40, 0.80, then 1.60 gives 0.60 and 1.20 gives 0.20.
  EXPECT_NE(heat.out.find("At 110, 220, 440, 880 and 1760 subintervals the breakpoint lies inside a cell, at 0.20, "
                          "0.40, 0.80, 0.60 and 0.20 of a cell"),
            std::string::npos)
      << heat.out;
}

// --progress: standard error counts the work in rising whole percents from
// 0 to 100, an unstable step's passes counted where it stops, and standard
// output is what it is without.
TEST(Progress, RisesFromNoneToAllAndLeavesTheOutputAlone) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {HEATQUAD_STUDY, {"1", "--arithmetic", "both"}},
      {HEATQUAD_STUDY, {"4", "--csv", "--subintervals", "1000,10"}},
      {TRANSIENT_STUDY, {"1", "--steps", "1e-4,5e-5", "--csv"}},
      {TRANSIENT_STUDY, {"3", "--steps", "5e-4,1e-4", "--arithmetic", "both"}}};
  for (const auto& [tool, arguments] : cases) {
    std::vector<std::string> with = arguments;
    with.push_back("--progress");
    const auto told = run(tool, with);
    const auto silent = run(tool, arguments);
    EXPECT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(told.out, silent.out);
    EXPECT_EQ(silent.err, "");
    int before = -1;
    const auto lines = split(told.err, '\n');
    ASSERT_GE(lines.size(), 2U) << told.err;
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      int percent = -1;
      ASSERT_EQ(std::sscanf(line.c_str(), "progress %d%%", &percent), 1) << line;
      EXPECT_EQ(line, "progress " + std::to_string(percent) + "%");
      EXPECT_GT(percent, before) << told.err;
      before = percent;
    }
    EXPECT_EQ(lines.front(), "progress 0%");
    EXPECT_EQ(before, 100) << told.err;
  }
  // Passes are counted as they are made: a study of one step tells each
  // percent.
  const auto steady = run(TRANSIENT_STUDY, {"1", "--steps", "1e-5", "--progress"});
  EXPECT_EQ(split(steady.err, '\n').size(), 101U) << steady.err;
  // So are the samples of a heat study: one count of 10^6 subintervals
  // tells every percent as its loops take their samples.
  const auto one_count = run(HEATQUAD_STUDY, {"2", "--subintervals", "1000000", "--progress"});
  ASSERT_EQ(one_count.status, 0) << one_count.err;
  const auto lines = split(one_count.err, '\n');
  EXPECT_GE(std::set<std::string>(lines.begin(), lines.end()).size(), 50U) << one_count.err;
  EXPECT_EQ(lines.size(), 101U) << one_count.err;
}

// Each line of the CSV says which arithmetic it comes from; with both, the
// program's lines come first, then the rule's own.
TEST(Arithmetic, IsNamedOnEveryLine) {
  for (const auto& [tool, columns] : {std::pair{HEATQUAD_STUDY, 12U}, std::pair{TRANSIENT_STUDY, 15U}}) {
    const auto both = run(tool, {"2", "--csv", "--arithmetic", "both"});
    ASSERT_EQ(both.status, 0) << both.err;
    const auto lines = split(both.out, '\n');
    const std::size_t arithmetic = std::string(tool) == HEATQUAD_STUDY ? 10 : 9;
    std::string last = "program";
    std::size_t ideal = 0;
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const auto f = split(lines[k], ',');
      ASSERT_EQ(f.size(), columns);
      ASSERT_TRUE(f[arithmetic] == "program" || f[arithmetic] == "ideal") << lines[k];
      EXPECT_FALSE(last == "ideal" && f[arithmetic] == "program") << "the program's lines come first";
      last = f[arithmetic];
      ideal += f[arithmetic] == "ideal";
    }
    EXPECT_EQ(ideal * 2, lines.size() - 1);
    const auto alone = run(tool, {"2", "--csv", "--arithmetic", "ideal"});
    EXPECT_EQ(split(alone.out, '\n')[0], lines[0]) << "the same columns";
    if (columns != 15U) continue;
    // The transient study's bounds: each arithmetic's own, the same on every
    // line of it, and the ideal ones those of the rule's own arithmetic
    // alone.
    std::map<std::string, std::set<std::string>> bounds;
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const auto f = split(lines[k], ',');
      bounds[f[arithmetic]].insert(f[13] + "," + f[14]);
    }
    ASSERT_EQ(bounds["program"].size(), 1U);
    ASSERT_EQ(bounds["ideal"].size(), 1U);
    const auto f = split(split(alone.out, '\n')[1], ',');
    EXPECT_EQ(f[13] + "," + f[14], *bounds["ideal"].begin());
  }
}

}  // namespace

namespace {

std::vector<std::string> plus(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// --csv-file FILE: the text on standard output and the CSV in FILE from one
// run, each byte for byte what the run without it and the run with --csv
// give; the progress told once through.
TEST(CsvFile, HoldsTheCsvBesideTheText) {
  const testkit::scratch_directory scratch;
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {HEATQUAD_STUDY, {"1"}},
      {HEATQUAD_STUDY, {"4", "--arithmetic", "both", "--subintervals", "100,300,1000"}},
      {TRANSIENT_STUDY, {"2"}},
      {TRANSIENT_STUDY, {"3", "--steps", "5e-4,1e-4", "--arithmetic", "both"}}};
  for (const auto& [tool, arguments] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const auto both = run(tool, plus(arguments, {"--csv-file", "study.csv", "--progress"}), "", scratch.path());
    ASSERT_EQ(both.status, 0) << both.err;
    const auto text = run(tool, plus(arguments, {"--progress"}));
    EXPECT_EQ(both.out, text.out);
    EXPECT_EQ(both.err, text.err) << "the progress of one study";
    EXPECT_EQ(testkit::read_file(scratch / "study.csv"), run(tool, plus(arguments, {"--csv"})).out);
  }
  // The = form, and a file that was there is replaced.
  const auto joined = run(HEATQUAD_STUDY, {"2", "--csv-file=study.csv"}, "", scratch.path());
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(testkit::read_file(scratch / "study.csv"), run(HEATQUAD_STUDY, {"2", "--csv"}).out);
}

// Where the CSV cannot go: one line and status 1 where the file cannot be
// written, before any study is printed; status 2 where the file would be
// the problem file or standard output itself, or "-", and a command
// refused for its list or its problem leaves no file behind.
TEST(CsvFile, IsRefusedWhereItCannotBeWrittenOrWouldOverwriteTheInput) {
  const testkit::scratch_directory scratch;
  const auto nowhere = run(TRANSIENT_STUDY, {"1", "--csv-file", "missing/study.csv"}, "", scratch.path());
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.out, "");
  EXPECT_EQ(nowhere.err, "transient-study: missing/study.csv: cannot write: No such file or directory\n");
  const auto dash = run(HEATQUAD_STUDY, {"1", "--csv-file", "-"});
  EXPECT_EQ(dash.status, 2);
  EXPECT_EQ(dash.err, "heatquad-study: --csv-file writes the CSV to a file beside the text on standard output, not to "
                      "standard output itself: --csv writes it there alone\n");
  EXPECT_EQ(run(HEATQUAD_STUDY, {"1", "--csv", "--csv-file", "x.csv"}, "", scratch.path()).status, 2);
  EXPECT_EQ(run(HEATQUAD_STUDY, {"1", "--report", "100", "NUL", "--csv-file", "x.csv"}, "", scratch.path()).status, 2);
  EXPECT_EQ(run(HEATQUAD_STUDY, {"1", "--print-data", "--csv-file", "x.csv"}, "", scratch.path()).status, 2);
  EXPECT_EQ(run(HEATQUAD_STUDY, {"1", "--subintervals", "0", "--csv-file", "x.csv"}, "", scratch.path()).status, 2);
  EXPECT_FALSE(std::filesystem::exists(scratch / "x.csv")) << "a refused command made its file";

  const std::string data = run(TRANSIENT_STUDY, {"--print-data", "3"}).out;
  std::ofstream(scratch / "circuit.toml", std::ios::binary) << data;
  for (const std::string name : {"circuit.toml", "./circuit.toml"}) {
    const auto same = run(TRANSIENT_STUDY, {"--problem", "circuit.toml", "--csv-file", name}, "", scratch.path());
    EXPECT_EQ(same.status, 2) << name;
    EXPECT_EQ(same.err, "transient-study: --csv-file " + name + " would overwrite the problem file it studies\n");
  }
  EXPECT_EQ(testkit::read_file(scratch / "circuit.toml"), data) << "the problem file is kept";
  if (testkit::posix_host) {
    const auto piped = run("/bin/sh", {"-c", "\"$0\" --problem - --csv-file circuit.toml < circuit.toml", TRANSIENT_STUDY},
                           "", scratch.path());
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "transient-study: --csv-file circuit.toml would overwrite the problem file it studies, given on "
                         "standard input\n");
    EXPECT_EQ(testkit::read_file(scratch / "circuit.toml"), data);
    const auto into_text = run("/bin/sh", {"-c", "\"$0\" 1 --csv-file out.txt > out.txt", HEATQUAD_STUDY}, "", scratch.path());
    EXPECT_EQ(into_text.status, 2);
    EXPECT_EQ(into_text.err, "heatquad-study: --csv-file out.txt is the file of standard output, where the text goes\n");
    const auto full = run(HEATQUAD_STUDY, {"1", "--csv-file", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "heatquad-study: /dev/full: write failed: No space left on device\n");
    EXPECT_EQ(full.out, run(HEATQUAD_STUDY, {"1"}).out) << "the text is written all the same";
    // A device may take both.
    EXPECT_EQ(run("/bin/sh", {"-c", "\"$0\" 1 --csv-file /dev/null > /dev/null", HEATQUAD_STUDY}).status, 0);
  }
}

}  // namespace

namespace {

// --print-data with --problem FILE: the file as the tool reads it, in the
// form of --print-data N, whatever valid TOML spells its values and keys,
// so that a front end can take a count or a step from the tool's reading.
TEST(PrintData, WritesAProblemFileAsTheToolReadsIt) {
  struct spelling {
    bool heat;
    std::string key;
    std::string line;  // replaces the line of the key in program 3's file
  };
  const std::vector<spelling> spellings = {
      {true, "n_steps", "n_steps = 0x64"},       {true, "n_steps", "n_steps = 1_00"},
      {true, "n_steps", "n_steps = 100.0"},      {true, "n_steps", "\"n_steps\" = 100"},
      {true, "n_steps", "'n_steps' = 1e2"},      {true, "n_steps", "n_steps = +100"},
      {true, "n_steps", "n_steps = 0o144"},      {true, "n_steps", "n_steps = 0b1100100"},
      {true, "resistance", "resistance = 1.880_0  # ohm"},
      {false, "h", "\"h\" = 1e-4"},               {false, "h", "h = 0.000_1"},
      {false, "h", "h = 1E-4"},                  {false, "h", "h = 0.00010000000000000000001"},
      {false, "r1", "\tr1=3e1"}};
  for (const spelling& s : spellings) {
    SCOPED_TRACE(s.line);
    const char* tool = s.heat ? HEATQUAD_STUDY : TRANSIENT_STUDY;
    const std::string own = run(tool, {"--print-data", "3"}).out;
    std::string file = own;
    const std::size_t at = file.find("\n" + s.key + " = ");
    ASSERT_NE(at, std::string::npos);
    file.replace(at + 1, file.find('\n', at + 1) - at - 1, s.line);
    const auto read = run(tool, {"--problem", "-", "--print-data"}, file);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, own);
  }
  // A value of one's own comes back as the shortest decimal of its float,
  // and that file reads back as itself.
  const testkit::scratch_directory scratch;
  std::ofstream(scratch / "edited.toml", std::ios::binary)
      << changed(false, "r1 = 30.000001") + "# a comment of one's own\n";
  const auto edited = run(TRANSIENT_STUDY, {"--print-data", "--problem", "edited.toml"}, "", scratch.path());
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_EQ(edited.out, changed(false, "r1 = 30.000002            # ohm: series resistance on the source side"));
  EXPECT_EQ(run(TRANSIENT_STUDY, {"--problem", "-", "--print-data"}, edited.out).out, edited.out);
  EXPECT_EQ(run(TRANSIENT_STUDY, {"--problem", "edited.toml", "--csv"}, "", scratch.path()).out,
            run(TRANSIENT_STUDY, {"--problem", "-", "--csv"}, edited.out).out);
  // A file the study refuses is refused here too, with the same line.
  const std::string broken = changed(true, "t_end = -1");
  const auto refused = run(HEATQUAD_STUDY, {"--problem", "-", "--print-data"}, broken);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, run(HEATQUAD_STUDY, {"--problem", "-"}, broken).err);
  EXPECT_EQ(refused.err, "heatquad-study: standard input:12:9: t_end must lie after t_start\n");
}

}  // namespace

namespace {

// A problem file that cannot be read is named with the reason, never
// taken for an empty file: a directory named, and standard input that
// cannot be read or is a directory.
TEST(BadProblemFile, ThatCannotBeReadIsARefusalWithItsReason) {
  const testkit::scratch_directory scratch;
  std::filesystem::create_directory(scratch / "lecture");
  const auto directory = run(HEATQUAD_STUDY, {"--problem", "lecture"}, "", scratch.path());
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.err, "heatquad-study: lecture: cannot read: Is a directory\n");
  EXPECT_EQ(run(TRANSIENT_STUDY, {"--problem", "lecture", "--print-data"}, "", scratch.path()).err,
            "transient-study: lecture: cannot read: Is a directory\n");
  if (!testkit::posix_host) return;  // the rest needs a POSIX shell's redirections
  // Standard input open for writing alone reads as a closed one does (and,
  // unlike a closed one, is not taken by qemu-user for the program it runs).
  const auto closed = run("/bin/sh", {"-c", "exec \"$0\" --problem - 0>/dev/null", TRANSIENT_STUDY});
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "transient-study: standard input: cannot read the problem file: Bad file descriptor\n");
  const auto from_directory = run("/bin/sh", {"-c", "exec \"$0\" --problem - < lecture", HEATQUAD_STUDY}, "", scratch.path());
  EXPECT_EQ(from_directory.status, 2);
  EXPECT_EQ(from_directory.err, "heatquad-study: standard input: cannot read the problem file: Is a directory\n");
}

// Each decimal of a file is rounded once, straight to single precision.
// 114.54899978637695312500001 lies just above the midpoint between
// heatquad1's late_slope, 114.549 stored, and the float below it: it rounds
// to the stored value, and the report is the program's own; through a
// double it would become that midpoint, which rounds to the float below
// (the even one), and every figure of the report would move.
TEST(ProblemFile, RoundsEachDecimalOnceAsTheProgramsRoundTheirConstants) {
  const std::string own = run(HEATQUAD_STUDY, {"--print-data", "1"}).out;
  const auto with = [&](const std::string& slope) {
    std::string text = own;
    const std::size_t at = text.find("\nlate_slope = 114.549 ");
    EXPECT_NE(at, std::string::npos);
    return text.replace(at + 1, std::string("late_slope = 114.549").size(), "late_slope = " + slope);
  };
  const std::string program = run(HEATQUAD1, {"CON"}).out;
  const auto above = run(HEATQUAD_STUDY, {"--problem", "-", "--report", "100", "CON"}, with("114.54899978637695312500001"));
  EXPECT_EQ(above.status, 0) << above.err;
  EXPECT_EQ(above.out, program);
  const auto midpoint = run(HEATQUAD_STUDY, {"--problem", "-", "--report", "100", "CON"}, with("114.548999786376953125"));
  EXPECT_EQ(midpoint.status, 0) << midpoint.err;
  EXPECT_NE(midpoint.out, program) << "the midpoint itself goes to the float below";
  EXPECT_EQ(run(HEATQUAD_STUDY, {"--problem", "-", "--print-data"}, with("114.54899978637695312500001")).out, own);
}

// A file at the largest count of subintervals is taken (its default list
// would pass the total, so a list is given), with a byte order mark before
// it; one past the count, and a count of 19 digits, beyond 64 bits, are
// refused with one line and status 2.
TEST(ProblemFile, AtTheLargestCountAndPastIt) {
  std::string own = run(HEATQUAD_STUDY, {"--print-data", "4"}).out;
  const auto count = [&](const std::string& n) {
    std::string text = own;
    const std::size_t at = text.find("\nn_steps = 100 ");
    EXPECT_NE(at, std::string::npos);
    return text.replace(at + 1, std::string("n_steps = 100").size(), "n_steps = " + n);
  };
  const auto largest = run(HEATQUAD_STUDY, {"--problem", "-", "--subintervals", "100,200", "--csv"},
                           "\xEF\xBB\xBF" + count("1000000"));
  EXPECT_EQ(largest.status, 0) << largest.err;
  EXPECT_EQ(largest.out, run(HEATQUAD_STUDY, {"4", "--subintervals", "100,200", "--csv"}).out);
  const auto report = run(HEATQUAD_STUDY, {"--problem", "-", "--print-data"}, count("1e6"));
  EXPECT_NE(report.out.find("\nn_steps = 1000000 "), std::string::npos) << report.out;
  const auto past = run(HEATQUAD_STUDY, {"--problem", "-"}, count("1000001"));
  EXPECT_EQ(past.status, 2);
  EXPECT_EQ(past.err, "heatquad-study: standard input:14:11: n_steps must be a whole number of subintervals from 1 to "
                      "1000000, not 1000001\n");
  const auto wide = run(HEATQUAD_STUDY, {"--problem", "-"}, count("9223372036854775808"));
  EXPECT_EQ(wide.status, 2);
  EXPECT_EQ(wide.out, "");
  EXPECT_EQ(wide.err, "heatquad-study: standard input:14:30: Error while parsing decimal integer: "
                      "'9223372036854775808' is not representable in 64 bits\n");
}

}  // namespace

namespace {

// heatquad2's file with its pieces made one smooth pulse, i = s t - c t^2,
// whose square and its slope vanish at both ends when s = c t_end: every
// rule then lies at the single-precision floor from the first count.
std::string heat_file(const std::vector<std::pair<std::string, std::string>>& values, const char* n = "2") {
  std::string text = run(HEATQUAD_STUDY, {"--print-data", n}).out;
  for (const auto& [key, value] : values) {
    const std::size_t at = text.find("\n" + key + " = ");
    EXPECT_NE(at, std::string::npos) << key;
    text.replace(at + 1, text.find(' ', text.find(" = ", at) + 3) - at - 1, key + " = " + value);
  }
  return text;
}

const std::vector<std::pair<std::string, std::string>> vanishing = {
    {"early_slope", "5000"}, {"early_curvature", "1000000"}, {"late_constant", "0"},
    {"late_slope", "-5000"}, {"late_curvature", "-1000000"}, {"late_cubic", "0"}};

// Where every count is at the floor, the verdict says so, forms no order
// from the roundings, and names the fewer subintervals that show the rules'
// errors, found by halving the smallest count; those counts do show them.
TEST(Verdict, WhereEveryCountIsAtTheFloorSuggestsFewer) {
  const std::string file = heat_file(vanishing);
  const auto text = run(HEATQUAD_STUDY, {"--problem", "-"}, file);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(verdict_lines(text.out),
            "i\u00b2 does not jump at the breakpoint: at every count the error of left, right, central, trapezoid and "
            "simpson is within single-precision rounding (2^-24 sqrt(n) of the integral), so that no order can be "
            "told.\n"
            "Fewer subintervals show the rules' own errors: that of simpson lies above the floor at 50 subintervals "
            "and that of left, right, central and trapezoid at 25 (for example --subintervals 6,12,24).\n");
  const auto csv = run(HEATQUAD_STUDY, {"--problem", "-", "--csv"}, file);
  const auto lines = split(csv.out, '\n');
  ASSERT_EQ(lines.size(), 26U);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const auto f = split(lines[k], ',');
    ASSERT_EQ(f.size(), 12U);
    EXPECT_EQ(f[6], "") << "an order of roundings: " << lines[k];
    EXPECT_EQ(f[8], "yes") << lines[k];
  }
  const auto fewer = run(HEATQUAD_STUDY, {"--problem", "-", "--subintervals", "6,12,24"}, file);
  EXPECT_EQ(verdict_lines(fewer.out).substr(0, verdict_lines(fewer.out).find('\n')),
            "i\u00b2 does not jump at the breakpoint: left, right, central, trapezoid and simpson are fourth order "
            "here.");
  // A constant current, which every rule integrates exactly: no count down
  // to 1 shows an error above the floor.
  const auto constant = run(HEATQUAD_STUDY, {"--problem", "-"},
                            heat_file({{"early_constant", "2"}, {"early_slope", "0"}, {"early_curvature", "0"},
                                       {"late_cubic", "0"}, {"late_curvature", "0"}, {"late_slope", "0"},
                                       {"late_constant", "2"}},
                                      "3"));
  ASSERT_EQ(constant.status, 0) << constant.err;
  const std::string said = verdict_lines(constant.out);
  EXPECT_EQ(said.substr(said.find('\n') + 1),
            "Nor do fewer subintervals show them: down to 1 subinterval the error of left, right, central, trapezoid "
            "and simpson stays within rounding, as for a rule that is exact for this pulse.\n");
}

// A pulse whose integral lies beyond the doubles in which the study prints
// its numbers, though within the extended type of the rule's own
// arithmetic: the study stops with one line and status 1, prints no inf,
// and leaves the file of --csv-file as it was. Where the tool's evaluation
// type holds no more than a double's range (a build that evaluates in
// double precision), the rule's own integral faults instead, a result like
// any other, as it does in the program's arithmetic. Which of the two the
// machine's arithmetic gives is the in-process test's to check; here each
// is checked whole.
TEST(HeatStudy, StopsWhereAValueLiesBeyondTheDoublesItPrints) {
  const testkit::scratch_directory scratch;
  std::ofstream(scratch / "huge.toml", std::ios::binary)
      << heat_file({{"resistance", "3e38"}, {"t_end", "3e38"}, {"t_break", "1e38"}, {"late_cubic", "3e38"}});
  for (const char* which : {"ideal", "both"}) {
    SCOPED_TRACE(which);
    for (const char* form : {"--csv-file", "--csv"}) {
      std::ofstream(scratch / "kept.csv", std::ios::binary) << "kept\n";
      std::vector<std::string> arguments = {"--problem", "huge.toml", "--subintervals", "100", "--arithmetic", which, form};
      if (std::string(form) == "--csv-file") arguments.push_back("kept.csv");
      const auto study = run(HEATQUAD_STUDY, arguments, "", scratch.path());
      const std::string csv = std::string(form) == "--csv" ? study.out : testkit::read_file(scratch / "kept.csv");
      if (study.status == 1) {
        EXPECT_EQ(study.out, "");
        EXPECT_EQ(study.err, "heatquad-study: huge.toml: the integral of left at 100 subintervals in the rule's own "
                             "arithmetic lies beyond the range of a double (about 1.8e+308), in which the study prints "
                             "it: the study stops without a result\n");
        EXPECT_EQ(testkit::read_file(scratch / "kept.csv"), "kept\n");
        continue;
      }
      ASSERT_EQ(study.status, 0) << study.err;
      EXPECT_EQ(study.out.find("inf"), std::string::npos) << study.out;
      const auto lines = split(csv, '\n');
      std::size_t ideal_faults = 0;
      for (const std::string& line : lines) {
        if (line.find(",fault,") != std::string::npos && line.find(",ideal,") != std::string::npos) ++ideal_faults;
      }
      EXPECT_EQ(ideal_faults, 5U) << "every rule's own integral faults: " << csv;
    }
  }
  const auto program = run(HEATQUAD_STUDY, {"--problem", "huge.toml", "--subintervals", "100", "--csv"}, "", scratch.path());
  ASSERT_EQ(program.status, 0) << program.err;
  EXPECT_EQ(program.out.find("inf"), std::string::npos) << program.out;
  EXPECT_NE(program.out.find(",fault,"), std::string::npos) << program.out;
}

}  // namespace

namespace {

struct grid_fault {
  const char* what;
  std::vector<std::pair<std::string, std::string>> values;  // heatquad2's
  const char* counts;
  const char* fault;       // as the run-time error names it
  int status;              // the program's report at the faulting count: 128 + the fault's number
  std::string faulting;    // the count whose grid faults
  std::string computed;    // a count whose grid does not
};

class GridFault : public testing::TestWithParam<grid_fault> {};

// A problem whose grid faults in the program's arithmetic at some counts
// (a step that rounds to zero, whose loop count divides by it; a step
// beyond single precision, of a pulse whose integral stays within it) is
// studied as any other: those counts say the
// program faults there, as it stops at them, the others are computed, the
// status is 0, and the file of --csv-file holds the CSV.
TEST_P(GridFault, IsACountThatFaults) {
  const grid_fault& c = GetParam();
  const std::string file = heat_file(c.values);
  const auto report = run(HEATQUAD_STUDY, {"--problem", "-", "--report", c.faulting, "NUL"}, file);
  EXPECT_EQ(report.status, c.status) << "the program itself stops there: " << report.err;
  EXPECT_NE(report.err.find(c.fault), std::string::npos) << report.err;

  const auto text = run(HEATQUAD_STUDY, {"--problem", "-", "--subintervals", c.counts}, file);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_NE(text.out.find("(the arithmetic faults: " + std::string(c.fault) +
                          ", where the program stops with a run-time error)"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("nan"), std::string::npos) << text.out;

  testkit::scratch_directory dir;
  {
    std::ofstream(dir / "study.csv") << "kept\n";
  }
  const auto with_file =
      run(HEATQUAD_STUDY, {"--problem", "-", "--subintervals", c.counts, "--csv-file", (dir / "study.csv").string()},
          file);
  ASSERT_EQ(with_file.status, 0) << with_file.err;
  EXPECT_EQ(with_file.out, text.out);
  const std::string csv = testkit::read_file(dir / "study.csv");
  EXPECT_EQ(csv, run(HEATQUAD_STUDY, {"--problem", "-", "--subintervals", c.counts, "--csv"}, file).out);
  EXPECT_NE(csv.find("\nleft," + c.faulting + ",,,,,,fault,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nleft," + c.computed + ","), std::string::npos) << csv;
  EXPECT_EQ(csv.find("\nleft," + c.computed + ",,"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("nan"), std::string::npos) << csv;
}

INSTANTIATE_TEST_SUITE_P(
    Problems, GridFault,
    testing::Values(
        // 1e-45 s is the smallest float: halved, the step rounds to zero.
        grid_fault{"StepRoundsToZero",
                   {{"t_start", "0"}, {"t_end", "1e-45"}, {"t_break", "1e-45"}},
                   "1,2,4",
                   "divide by 0",
                   131,
                   "2",
                   "1"},
        grid_fault{"StepBeyondSinglePrecision",
                   {{"t_start", "-3e38"},
                    {"t_end", "3e38"},
                    {"t_break", "0"},
                    {"early_slope", "0"},
                    {"early_curvature", "0"},
                    {"late_constant", "0.5"},
                    {"late_slope", "0"},
                    {"late_curvature", "0"},
                    {"late_cubic", "0"}},
                   "1,2",
                   "overflow",
                   132,
                   "1",
                   "2"}),
    [](const testing::TestParamInfo<grid_fault>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The rule's own arithmetic holds values below a double's range (a cubic of
// 1e-45 A/s^3 over 1e-38 s gives integrals of about 1e-357): the text and
// the CSV give each as it is, never as 0 beside a relative error and an
// order that say otherwise, so that every error is its integral less the
// exact one and every relative error that error over the exact integral.
// (Above a double's range the study stops without a result.) Where the
// tool's evaluation type holds no more than a double's range (a build that
// evaluates in double precision), the values are the double's; that the
// rule's own arithmetic holds them where its type does is the in-process
// test's to check.
TEST(HeatStudy, PrintsValuesBelowADoubleAsTheyAre) {
  const std::string file = heat_file({{"t_start", "0"},
                                      {"t_end", "1e-38"},
                                      {"t_break", "0"},
                                      {"late_constant", "0"},
                                      {"late_slope", "0"},
                                      {"late_curvature", "0"},
                                      {"late_cubic", "1e-45"}});
  const std::vector<std::string> args = {"--problem", "-", "--arithmetic", "ideal", "--subintervals", "4,8"};
  const auto text = run(HEATQUAD_STUDY, args, file);
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string label = "  exact integral  ";
  const std::size_t at = text.out.find(label);
  ASSERT_NE(at, std::string::npos);
  const long double exact = std::strtold(text.out.c_str() + at + label.size(), nullptr);
  ASSERT_TRUE(std::isfinite(exact) && exact != 0) << text.out;

  std::vector<std::string> with_csv = args;
  with_csv.push_back("--csv");
  const auto csv = run(HEATQUAD_STUDY, with_csv, file);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = split(csv.out, '\n');
  ASSERT_EQ(lines.size(), 11U) << csv.out;
  bool any_zero = false;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const auto f = split(lines[k], ',');
    ASSERT_EQ(f.size(), 12U) << lines[k];
    ASSERT_EQ(f[7], "full") << lines[k];
    const long double integral = std::strtold(f[2].c_str(), nullptr);
    const long double error = std::strtold(f[4].c_str(), nullptr);
    const long double relative = std::strtold(f[5].c_str(), nullptr);
    ASSERT_TRUE(std::isfinite(integral) && std::isfinite(error) && std::isfinite(relative)) << lines[k];
    any_zero = any_zero || integral == 0;
    EXPECT_LE(std::fabs(error - (integral - exact)), 1e-12L * std::fabs(exact)) << lines[k];
    EXPECT_LE(std::fabs(relative * exact - error), 1e-12L * std::fabs(error)) << lines[k];
  }
  // The text prints the values the CSV gives: no zero where they are none.
  if (!any_zero) {
    EXPECT_EQ(text.out.find("0.00000000e+00"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("0.000e+00"), std::string::npos) << text.out;
  }
}

}  // namespace

namespace {

// A pulse that is zero on the whole interval has an exact integral of
// zero, while heatquad4's trapezoid and Simpson rules still take its
// built-in end current: their errors, h/2 and h/3 of its square, are the
// rules' own and fall as h, no rounding of a zero integral. Only an error
// of zero lies at the floor there.
TEST(Verdict, OfAZeroIntegralTakesOnlyAZeroErrorForTheFloor) {
  const std::string file = heat_file({{"early_slope", "0"},
                                      {"early_curvature", "0"},
                                      {"late_constant", "0"},
                                      {"late_slope", "0"},
                                      {"late_curvature", "0"},
                                      {"end_current", "1"}},
                                     "4");
  const std::vector<std::string> args = {"--problem", "-", "--subintervals", "100,200,400"};
  const auto text = run(HEATQUAD_STUDY, args, file);
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_NE(text.out.find("  exact integral  0.000000000000000e+00\n"), std::string::npos) << text.out;
  const std::string said = verdict_lines(text.out);
  EXPECT_EQ(said.substr(0, said.find('\n')),
            "i\u00b2 does not jump at the breakpoint: trapezoid and simpson are first order here; at every count the "
            "error of left, right and central is within single-precision rounding (2^-24 sqrt(n) of the integral), "
            "so that no order can be told.")
      << said;
  std::vector<std::string> with_csv = args;
  with_csv.push_back("--csv");
  const auto csv = run(HEATQUAD_STUDY, with_csv, file);
  ASSERT_EQ(csv.status, 0) << csv.err;
  for (const std::string& line : split(csv.out, '\n')) {
    const auto f = split(line, ',');
    ASSERT_EQ(f.size(), 12U) << line;
    if (f[0] == "rule") continue;
    const bool end_values = f[0] == "trapezoid" || f[0] == "simpson";
    EXPECT_EQ(f[8], end_values ? "no" : "yes") << line;
    EXPECT_EQ(std::strtold(f[4].c_str(), nullptr) != 0, end_values) << line;
  }
}

}  // namespace

namespace {

// The counts that the verdict suggests where every count lies at the floor
// are counts at which the program's loops make their passes: run, they
// show the rules' orders. On [0, 2^-7] the smooth pulse s t - c t^2 lies
// at the floor at every count of the default list; 6, 12 and 24 there make
// the loops miss a pass.
TEST(Verdict, SuggestsCountsThatShowTheOrders) {
  const std::string file = heat_file({{"t_end", "0.0078125"},
                                      {"t_break", "0.0078125"},
                                      {"early_slope", "8192"},
                                      {"early_curvature", "1048576"},
                                      {"late_constant", "0"},
                                      {"late_slope", "0"},
                                      {"late_curvature", "0"},
                                      {"late_cubic", "0"}});
  const auto text = run(HEATQUAD_STUDY, {"--problem", "-"}, file);
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string said = verdict_lines(text.out);
  const std::string option = "(for example --subintervals ";
  const std::size_t at = said.find(option);
  ASSERT_NE(at, std::string::npos) << said;
  const std::string list = said.substr(at + option.size(), said.find(')', at) - at - option.size());
  const auto fewer = run(HEATQUAD_STUDY, {"--problem", "-", "--subintervals", list}, file);
  ASSERT_EQ(fewer.status, 0) << fewer.err;
  const std::string shown = verdict_lines(fewer.out);
  EXPECT_EQ(shown.find("miss or add a pass"), std::string::npos) << list << "\n" << fewer.out;
  const std::string first = shown.substr(0, shown.find('\n'));
  EXPECT_EQ(first.find("too few counts"), std::string::npos) << list << "\n" << fewer.out;
  EXPECT_EQ(first.find("within single-precision rounding"), std::string::npos) << list << "\n" << fewer.out;
  EXPECT_NE(first.find("fourth order"), std::string::npos) << list << "\n" << fewer.out;
}

}  // namespace

namespace {

// The heat of an integral within the evaluation type's range may lie beyond
// it. Where the tool evaluates in a type no wider than a double (a build
// that evaluates in double precision), the rule's own arithmetic then
// faults there, as it does where the integral does, and prints no inf;
// where it evaluates in a wider type, the heat lies beyond the doubles the
// study prints, and the study stops without a result. Which of the two the
// machine's arithmetic gives is the in-process test's to check; here each
// is checked whole.
TEST(HeatStudy, OfAHeatBeyondTheEvaluationTypeIsAFault) {
  const std::string file = heat_file({{"resistance", "1e10"},
                                      {"t_end", "3e38"},
                                      {"t_break", "0"},
                                      {"late_slope", "0"},
                                      {"late_curvature", "0"},
                                      {"late_cubic", "5.6e15"}});
  for (const char* how : {"--arithmetic=ideal", "--arithmetic=both"}) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--problem", "-", how, "--subintervals=4,8"},
                                                 std::vector<std::string>{"--problem", "-", how, "--subintervals=4,8",
                                                                          "--csv"}}) {
      const auto result = run(HEATQUAD_STUDY, args, file);
      if (result.status == 1) {
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "heatquad-study: standard input: the heat of left at 4 subintervals in the rule's own "
                              "arithmetic lies beyond the range of a double (about 1.8e+308), in which the study "
                              "prints it: the study stops without a result\n");
      } else {
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("inf"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("fault"), std::string::npos) << result.out;
      }
    }
  }
}

}  // namespace
