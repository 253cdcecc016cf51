// transient-study run as a user runs it on problems of the user's own:
// stiff circuits and long intervals whose exact response must stay a finite
// number, the sentences of its verdicts and the columns of its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "process.hpp"

namespace {

using testkit::run;
using testkit::split;
using changes = std::vector<std::pair<std::string, std::string>>;

// Program n's data as --print-data writes it, each key of `edits` given
// its new value: a problem file in `scratch`, named `name`.
std::string problem(const testkit::scratch_directory& scratch, const std::string& name, int n, const changes& edits) {
  std::string text = run(TRANSIENT_STUDY, {"--print-data", std::to_string(n)}).out;
  for (const auto& [key, value] : edits) {
    const std::size_t at = text.find("\n" + key + " = ");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find('#', at);
    text.replace(at + 1, end - at - 1, key + " = " + value + " ");
  }
  std::ofstream(scratch / name, std::ios::binary) << text;
  return (scratch / name).string();
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

struct finite_case {
  const char* what;
  int n;
  changes edits;
  std::string steps;
  std::string eigenvalues;  // as the verdict states them
};

class FiniteStudy : public testing::TestWithParam<finite_case> {};

// No value of the table, the CSV or the verdicts is a NaN or an infinity,
// whatever the circuit: the exact response of a stiff circuit or over a
// long interval stays a number, the status is 0, and the bound of the
// states is a positive number of amperes and volts.
TEST_P(FiniteStudy, PrintsNoValueThatIsNotAFiniteNumber) {
  const finite_case& c = GetParam();
  const testkit::scratch_directory scratch;
  const std::string file = problem(scratch, "circuit.toml", c.n, c.edits);
  const auto text = run(TRANSIENT_STUDY, {"--problem", file, "--steps", c.steps, "--arithmetic", "both"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(lower(text.out).find("nan"), std::string::npos) << text.out;
  EXPECT_EQ(lower(text.out).find("inf"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("for its eigenvalues \u03bb = " + c.eigenvalues + " 1/s."), std::string::npos) << text.out;
  const std::size_t bound = text.out.find("(|I| > ");
  ASSERT_NE(bound, std::string::npos) << text.out;
  const double amperes = std::stod(text.out.substr(bound + 7));
  const double volts = std::stod(text.out.substr(text.out.find("|U| > ", bound) + 6));
  EXPECT_TRUE(amperes > 0 && std::isfinite(amperes)) << text.out.substr(bound, 40);
  EXPECT_TRUE(volts > 0 && std::isfinite(volts)) << text.out.substr(bound, 40);

  const auto csv = run(TRANSIENT_STUDY, {"--problem", file, "--steps", c.steps, "--arithmetic", "both", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = split(csv.out, '\n');
  ASSERT_GT(lines.size(), 2U);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const auto f = split(lines[k], ',');
    ASSERT_EQ(f.size(), 15U) << lines[k];
    for (const std::size_t column : {3U, 6U, 7U, 12U, 13U, 14U}) {
      ASSERT_TRUE(std::isfinite(std::strtod(f[column].c_str(), nullptr))) << lines[k];
    }
    for (const std::size_t column : {4U, 5U}) {
      if (f[column].empty()) continue;  // where the arithmetic faulted
      ASSERT_TRUE(std::isfinite(std::strtod(f[column].c_str(), nullptr))) << lines[k];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, FiniteStudy,
    testing::Values(
        // A coil of 30 uH: stable steps 1e-6 and 5e-7 s.
        finite_case{"Coil30MicroHenry", 1, {{"l", "0.00003"}}, "1e-6,5e-7", "-1.459e+06 and -7.999e+02"},
        // The source off at 5 s, the end at 10 s.
        finite_case{"FiveSecondsThenTen", 1, {{"t1", "5"}, {"t2", "10"}}, "2.5e-4", "-7.451e+03 and -8.435e+02"},
        finite_case{"FiveSecondsThenTenReslope", 3, {{"t1", "5"}, {"t2", "10"}}, "1.25e-4", "-7.451e+03 and -8.435e+02"},
        // A capacitance of 1e-30 F and the smallest float: every step
        // unstable, the slow eigenvalue kept.
        finite_case{"CapacitanceOf1e30Farad", 1, {{"c", "1e-30"}}, "1e-4,1e-5", "-8.696e+27 and -1.446e+04"},
        finite_case{"SmallestCapacitance", 2, {{"c", "1e-45"}}, "1e-4", "-6.205e+42 and -1.446e+04"},
        finite_case{"SmallestCoil", 3, {{"l", "1e-45"}}, "1e-4", "-3.124e+46 and -7.997e+02"},
        finite_case{"StiffOscillating", 4, {{"l", "1e-6"}, {"c", "1e-9"}, {"r3", "0.001"}, {"t1", "0.001"}}, "1e-4",
                    "-1.545e+07 \u00b1 3.162e+07i"}),
    [](const testing::TestParamInfo<finite_case>& info) { return std::string(info.param.what); });

// The rows of a study's table: its lines that start with a step.
std::vector<std::string> table_rows(const std::string& text) {
  std::vector<std::string> rows;
  for (const std::string& line : split(text, '\n')) {
    if (line.size() > 3 && line.compare(0, 2, "  ") == 0 && std::isdigit(static_cast<unsigned char>(line[2]))) {
      rows.push_back(line);
    }
  }
  return rows;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  for (const std::string& w : split(line, ' ')) {
    if (!w.empty()) out.push_back(w);
  }
  return out;
}

// transient2's table: the estimate of U's floor before and after t1 in its
// last two columns, for each table and step: none before t1 in the second
// table, none after it in the first but at its own step, whose last row
// belongs to the pass that ends after t1.
TEST(TransientStudyText, GivesTransient2sFloorEstimateInItsLastTwoColumns) {
  const auto text = run(TRANSIENT_STUDY, {"2"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("U after    order  U floor est. after t1"), std::string::npos) << text.out;
  const std::vector<std::string> rows = table_rows(text.out);
  ASSERT_EQ(rows.size(), 10U) << text.out;
  const std::vector<std::pair<std::string, std::string>> floors{
      {"7.542e-09", "3.599e-06"}, {"1.067e-08", "-"}, {"1.527e-08", "-"}, {"2.142e-08", "-"}, {"3.206e-08", "-"},
      {"-", "3.558e-06"},         {"-", "5.022e-06"}, {"-", "7.296e-06"}, {"-", "1.190e-05"}, {"-", "1.673e-05"}};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string> w = words(rows[k]);
    ASSERT_GE(w.size(), 2U);
    EXPECT_EQ(w[1], k < 5 ? "1" : "2") << rows[k];
    EXPECT_EQ(w[w.size() - 2], floors[k].first) << rows[k];
    EXPECT_EQ(w[w.size() - 1], floors[k].second) << rows[k];
  }
}

// Sentences tell steps apart: a list of steps that three digits cannot
// tell apart is named with as many as it needs, a list that they can with
// three.
TEST(TransientStudyText, NamesEachStepWithTheDigitsTheListNeeds) {
  const auto close = run(TRANSIENT_STUDY, {"1", "--steps", "2.68e-4,2.681e-4,2.6801e-4,1e-4"});
  ASSERT_EQ(close.status, 0) << close.err;
  // Each pair's longer step: 0.000268 is the shorter of its pair.
  EXPECT_NE(close.out.find("; at 0.0002681 and 0.00026801 s, above half the stability limit, the orders are not yet "
                           "the asymptotic one.\n"),
            std::string::npos)
      << close.out;
  EXPECT_NE(close.out.find("The source goes off a step after t1 at 0.0001 s; 0.000184 s after t1 at 0.000268 s; "
                           "0.000188 s after t1 at 0.0002681 s; 0.000184 s after t1 at 0.00026801 s.\n"),
            std::string::npos)
      << close.out;
  const auto apart = run(TRANSIENT_STUDY, {"1", "--steps", "2.68e-4,1e-4,5e-5"});
  EXPECT_NE(apart.out.find("a step after t1 at 0.0001 and 5e-05 s; 0.000184 s after t1 at 0.000268 s."),
            std::string::npos)
      << apart.out;
}

// A step above the stability limit whose state stays within the bound
// gets its errors and no order, nor does the next step against it, and the
// verdict says why; the orders are formed between the steps below it.
TEST(TransientStudyText, FormsNoOrderWithAStepAboveTheLimit) {
  const auto text = run(TRANSIENT_STUDY, {"1", "--steps", "2.7e-4,1e-4,5e-5"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> rows = table_rows(text.out);
  ASSERT_EQ(rows.size(), 3U) << text.out;
  EXPECT_EQ(words(rows[0]).size(), 9U) << "errors, floors and no order: " << rows[0];
  EXPECT_EQ(words(rows[1]).size(), 9U) << "no order against the step above the limit: " << rows[1];
  const std::string orders = "  4.9999999e-05      1    21  2.021e-05   2.94  9.437e-04   0.90  3.354e-04   1.97  ";
  EXPECT_EQ(rows[2].substr(0, orders.size()), orders);
  EXPECT_NE(text.out.find("\nAt 0.00027 s the step lies above the limit, but the state stays within the bound over "
                          "the interval: its errors are shown, but no order is formed with it, since there the rule "
                          "magnifies a mode at every step and the error follows no power of the step.\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("62.7"), std::string::npos) << text.out;
}

// In the rule's own arithmetic the verdict names the steps at the extended
// type's floor: with no source (em = 0) every error is the zero of the
// state, within the floor's estimate at every step.
TEST(TransientStudyText, NamesTheStepsAtTheExtendedTypesFloor) {
  const testkit::scratch_directory scratch;
  const std::string file = problem(scratch, "silent.toml", 1, {{"em", "0"}});
  const auto ideal = run(TRANSIENT_STUDY, {"--problem", file, "--arithmetic", "ideal"});
  ASSERT_EQ(ideal.status, 0) << ideal.err;
  EXPECT_NE(ideal.out.find("\nAt 0.0001, 5e-05, 2.5e-05, 1.25e-05 and 6.25e-06 s the extended type's rounding sets "
                           "U's error: it lies within the estimate of that floor in the last columns (the extended "
                           "type's unit roundoff times sqrt(n) |U|); the verdict leaves those steps out there.\n"),
            std::string::npos)
      << ideal.out;
  const auto both = run(TRANSIENT_STUDY, {"--problem", file, "--arithmetic", "both"});
  const std::size_t own = both.out.find("In the rule's own arithmetic:");
  ASSERT_NE(own, std::string::npos) << both.out;
  EXPECT_NE(both.out.find("the extended type's rounding sets U's error", own), std::string::npos) << both.out;
}

}  // namespace

namespace {

// Where the program's arithmetic faults outside a step's run, the study
// still ends as the study does, never with the program's run-time error: a
// circuit whose coil mesh's resistance overflows single precision stops
// with one line and status 1 (the program's matrix is no finite number),
// and an end time at the top of the range, where the time overflows after
// the last pass, is a fault of each step, a result with status 0.
TEST(TransientStudyFaults, OutsideAStepEndTheStudyAsTheStudyDoes) {
  const testkit::scratch_directory scratch;
  const std::string huge = problem(scratch, "huge.toml", 1,
                                   {{"r1", "3e38"}, {"r2", "3e38"}, {"r3", "3e38"}, {"r4", "3e38"}, {"r5", "3e38"},
                                    {"r6", "3e38"}});
  for (const char* which : {"program", "both"}) {
    const auto text = run(TRANSIENT_STUDY, {"--problem", huge, "--arithmetic", which, "--steps", "1e-4"});
    EXPECT_EQ(text.status, 1) << text.err;
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(std::count(text.err.begin(), text.err.end(), '\n'), 1) << text.err;
    EXPECT_EQ(text.err.find("run-time error"), std::string::npos) << text.err;
    EXPECT_NE(text.err.find("transient-study: " + huge + ": "), std::string::npos) << text.err;
    EXPECT_NE(text.err.find("is not a finite number"), std::string::npos) << text.err;
  }
  // A study without a result leaves the file of --csv-file as it was, and
  // makes none.
  std::ofstream(scratch / "kept.csv", std::ios::binary) << "an earlier study\n";
  const auto kept = run(TRANSIENT_STUDY, {"--problem", huge, "--steps", "1e-4", "--csv-file", "kept.csv"}, "",
                        scratch.path());
  EXPECT_EQ(kept.status, 1) << kept.err;
  EXPECT_EQ(testkit::read_file(scratch / "kept.csv"), "an earlier study\n");
  const auto none = run(TRANSIENT_STUDY, {"--problem", huge, "--steps", "1e-4", "--csv-file", "none.csv"}, "",
                        scratch.path());
  EXPECT_EQ(none.status, 1) << none.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "none.csv"));
  // The rule's own arithmetic holds the circuit in the extended type.
  const auto ideal = run(TRANSIENT_STUDY, {"--problem", huge, "--arithmetic", "ideal", "--steps", "1e-4"});
  EXPECT_EQ(ideal.status, 0) << ideal.err;

  const std::string late = problem(scratch, "late.toml", 1, {{"t1", "1"}, {"t2", "3.4028235e38"}, {"h", "1.5e38"}});
  const auto faulted = run(TRANSIENT_STUDY, {"--problem", late, "--steps", "1.5e38"});
  EXPECT_EQ(faulted.status, 0) << faulted.err;
  EXPECT_EQ(faulted.err, "");
  EXPECT_NE(faulted.out.find("unstable: the arithmetic faulted (overflow)"), std::string::npos) << faulted.out;
}

}  // namespace

namespace {

// transient2 at the step 4.7875463e-05 s: its first table ends 5.97e-06 s
// after t1 at every step, so that U's error there hardly changes from step
// to step, while the second table's grows a little. No order prints as
// "-0.00", in the table or the verdict; a sentence names each step once,
// and a pair of steps of both tables with the table it belongs to.
TEST(TransientStudyText, NamesEachPairOfStepsOnceWithItsTable) {
  const testkit::scratch_directory scratch;
  const std::string file = problem(scratch, "t2.toml", 2, {{"h", "4.7875463e-05"}});
  const auto text = run(TRANSIENT_STUDY, {"--problem", file, "--arithmetic", "ideal"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.find("-0.00"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("At 5.98e-06 and 5.98e-06 s"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nAfter t1 U's error grows as the step shrinks from 4.79e-05 to 2.39e-05 s (-0.01) in the "
                          "first table, and from 4.79e-05 to 2.39e-05 s (-0.14) and from 2.39e-05 to 1.2e-05 s (-0.04) "
                          "in the second, above the floor.\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nAt 5.98e-06 s the extra step comes back, and U's error after t1 grows with it (U: "
                          "-0.01).\n"),
            std::string::npos)
      << text.out;
}

}  // namespace

namespace {

// A list from the shortest step to the longest says what the list from the
// longest to the shortest says: the floor below the shortest step whose
// error still falls, a drop from the longer step to the shorter, and a
// note on the longer step of a pair above half the stability limit.
TEST(TransientStudyText, SaysTheSameOfAListInEitherOrder) {
  const auto rising = run(TRANSIENT_STUDY, {"1", "--steps", "6.25e-6,1.25e-5,2.5e-5,5e-5,1e-4"});
  ASSERT_EQ(rising.status, 0) << rising.err;
  EXPECT_NE(rising.out.find("\nBefore t1 the trapezoidal predictor-corrector rule is second order (U: 1.99, 1.97) down "
                            "to 2.5e-05 s; below that the single-precision floor.\n"),
            std::string::npos)
      << rising.out;
  EXPECT_NE(rising.out.find("\nAfter t1 the orders of U are irregular (10.78, 1.04; from 5e-05 to 2.5e-05 s the error "
                            "drops 1760-fold).\n"),
            std::string::npos)
      << rising.out;
  const auto reslope = run(TRANSIENT_STUDY, {"3", "--steps", "2.5e-5,5e-5,1e-4"});
  ASSERT_EQ(reslope.status, 0) << reslope.err;
  EXPECT_NE(reslope.out.find("\nBefore t1 the orders of U are irregular (0.95, 0.64); at 0.0001 s, above half the "
                             "stability limit, the order is not yet the asymptotic one.\n"),
            std::string::npos)
      << reslope.out;
  EXPECT_NE(reslope.out.find("\nAfter t1 the orders of U are irregular (3.02, 0.16; from 5e-05 to 2.5e-05 s the error "
                             "drops 8.11-fold).\n"),
            std::string::npos)
      << reslope.out;
}

}  // namespace
