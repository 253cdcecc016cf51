// transient-study run as a user runs it on problems of the user's own:
// stiff circuits and long intervals whose exact response must stay a finite
// number, the sentences of its verdicts and the columns of its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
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
    ASSERT_EQ(f.size(), 13U) << lines[k];
    for (const std::size_t column : {3U, 6U, 7U, 12U}) {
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

}  // namespace
