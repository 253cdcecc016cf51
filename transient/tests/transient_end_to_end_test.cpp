// The transient programs run as a user runs them; their reports are compared
// byte for byte with the rows they must print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::free_form_row;
using testkit::run;

using testkit::destination_question;
const std::string heading = "               t            I(t)             U(t)";

// A laid-out row of transient1 from its three field texts.
std::string fixed_row(const std::string& t, const std::string& i, const std::string& u) {
  return std::string(10, ' ') + t + std::string(6, ' ') + i + std::string(6, ' ') + u;
}

TEST(Transient1, PrintsTwentyOneRowsInFixedColumns) {
  const auto records = testkit::report_in_file(TRANSIENT1);
  ASSERT_EQ(records.size(), 22U);
  EXPECT_EQ(records[0], heading);
  for (const std::string& row : records) EXPECT_EQ(row.size(), 49U) << row;
  EXPECT_EQ(records[1], fixed_row("   .000", "   .000000", "   .000000"));
  EXPECT_EQ(records[2], fixed_row("   .001", "  -.099552", " -1.994464"));
  EXPECT_EQ(records[11], fixed_row("   .010", "   .073794", "  1.173622"));
  EXPECT_EQ(records[12], fixed_row("   .011", "  -.011423", "   .812393"));
  EXPECT_EQ(records[21], fixed_row("   .020", "  -.000006", "   .000415"));
}

TEST(Transient2, PrintsTwoTablesOfAHundredAndOneRows) {
  const auto records = testkit::report_in_file(TRANSIENT2);
  ASSERT_EQ(records.size(), 208U);
  EXPECT_EQ(records[0], " \t\t0<t<t1 ");
  EXPECT_EQ(records[1], " ");
  EXPECT_EQ(records[2], " \tt\t\tI\t\tU");
  EXPECT_EQ(records[3], free_form_row({"0.000000E+00", "7.076345E-02", "1.645035E-01"}));
  EXPECT_EQ(records[103], free_form_row({"9.999990E-03", "8.262131E-02", "5.448766"}));
  EXPECT_EQ(records[104], " \t\tt1<t<t2");
  EXPECT_EQ(records[105], " ");
  EXPECT_EQ(records[106], " \tt\t\tI\t\tU");
  EXPECT_EQ(records[107], free_form_row({"1.000000E-02", "9.657331E-03", "5.275546"}));
  // The single-precision reciprocals of the second interval show here.
  EXPECT_EQ(records[117], free_form_row({"1.100000E-02", "-3.498246E-02", "2.429557"}));
  EXPECT_EQ(records[207], free_form_row({"1.999998E-02", "-1.790625E-05", "1.238026E-03"}));
}

TEST(Transient3, PrintsTwentyOneFreeFormRows) {
  const auto records = testkit::report_in_file(TRANSIENT3);
  ASSERT_EQ(records.size(), 22U);
  EXPECT_EQ(records[0], heading);
  EXPECT_EQ(records[1], free_form_row({"0.000000E+00", "0.000000E+00", "0.000000E+00"}));
  EXPECT_EQ(records[2], free_form_row({"9.999999E-04", "3.014715E-02", "1.031502"}));
  EXPECT_EQ(records[2].size(), 48U);
  EXPECT_EQ(records[11], free_form_row({"9.999990E-03", "9.508232E-02", "2.702583"}));
  EXPECT_EQ(records[12], free_form_row({"1.099999E-02", "-2.343387E-03", "1.598852"}));
  EXPECT_EQ(records[21], free_form_row({"1.999997E-02", "-1.760561E-05", "1.217248E-03"}));
}

TEST(Transient4, PrintsTheVoltageOfEveryFifteenthStep) {
  const auto records = testkit::report_in_file(TRANSIENT4);
  ASSERT_EQ(records.size(), 27U);
  EXPECT_EQ(records[0], "         t                I                 U");
  for (std::size_t k = 1; k < records.size(); ++k) EXPECT_EQ(records[k].size(), 16U) << records[k];
  EXPECT_EQ(records[1], free_form_row({"2.019488"}));
  EXPECT_EQ(records[2], free_form_row({"3.302827"}));
  EXPECT_EQ(records[13], free_form_row({"-1.716252"}));
  EXPECT_EQ(records[14], free_form_row({"-1.615948"}));
  EXPECT_EQ(records[26], free_form_row({"-9.871403E-04"}));
}

// The same report reaches the console, whether named on the command line or
// typed in answer to the question.
class OnTheConsole : public testing::TestWithParam<const char*> {};

TEST_P(OnTheConsole, ShowsTheRecordsWithoutTheirControlColumn) {
  const std::string shown = testkit::as_device(testkit::report_in_file(GetParam()));

  const auto named = run(GetParam(), {"CON"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, shown);

  const auto asked = run(GetParam(), {}, "con\n");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out, destination_question + shown);
  EXPECT_EQ(asked.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, OnTheConsole, testing::Values(TRANSIENT1, TRANSIENT2, TRANSIENT3, TRANSIENT4));

}  // namespace
