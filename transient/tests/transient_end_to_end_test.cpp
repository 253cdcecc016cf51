// The transient programs run as a user runs them: the records they must
// print where their values are known, and every row's width. The whole
// reports are compared byte for byte in every form with doc/reports, by
// tests/programs_end_to_end_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"
#include "transient/texts.hpp"

namespace {

using testkit::free_form_row;

// A laid-out row of transient1 from its three field texts.
std::string fixed_row(const std::string& t, const std::string& i, const std::string& u) {
  // The ten leading blanks belong to transient1's column layout, so record's extra blank is not
  // added. The width is 10 + 7 + 6 + 10 + 6 + 10 = 49, the row_width of its case.
  return std::string(10, ' ') + t + std::string(6, ' ') + i + std::string(6, ' ') + u;
}

// A free-form record opens with a blank that the text itself does not hold. A record written
// without items is that blank alone, as in records 1 and 105 of transient2.
std::string record(const auto& text) { return " " + std::string(text.view()); }

struct known_record {
  std::size_t index;
  std::string bytes;
};

struct transient_report {
  const char* program;
  std::size_t records;
  std::size_t first_row;  // the index of the first row after the heading
  // A free-form value fills 16 characters in the uniform reports: 48 for the three of transient3,
  // 16 for the one of transient4. It must be 0 for transient2, whose second heading falls among
  // the rows.
  std::size_t row_width;  // every row's width, or 0 when they differ
  std::vector<known_record> known;
};

class Report : public testing::TestWithParam<transient_report> {};

TEST_P(Report, PrintsItsRows) {
  const transient_report& c = GetParam();
  const auto records = testkit::report_in_file(c.program);
  // This has to stop the test on a wrong count, because the known records below are read by index
  // without a bounds check.
  ASSERT_EQ(records.size(), c.records);
  if (c.row_width != 0) {
    for (std::size_t k = c.first_row; k < records.size(); ++k) EXPECT_EQ(records[k].size(), c.row_width) << k;
  }
  for (const known_record& known : c.known) EXPECT_EQ(records[known.index], known.bytes) << "record " << known.index;
}

namespace tt = transient::texts;

// The record counts follow from the passes. transient1 and transient3 make 201 passes with a row
// at 0, 10, ... 200: 21 rows and a heading. transient2 has two tables of 3 heading records and 101
// rows, 208 in all. transient4 makes 401 passes and prints first at pass 15, then up to pass 390:
// 26 rows and a heading. The known records include the rows on both sides of the switch-off at
// 0.01, such as 103 and 107 of transient2, or 13 and 14 of transient4, which belong to passes 195
// and 210.
INSTANTIATE_TEST_SUITE_P(
    Programs, Report,
    testing::Values(
        transient_report{TRANSIENT1,
                         22,
                         1,
                         49,
                         {{0, record(tt::time_current_voltage)},
                          {1, fixed_row("   .000", "   .000000", "   .000000")},
                          {2, fixed_row("   .001", "  -.099552", " -1.994464")},
                          {11, fixed_row("   .010", "   .073794", "  1.173622")},
                          {12, fixed_row("   .011", "  -.011423", "   .812393")},
                          {21, fixed_row("   .020", "  -.000006", "   .000415")}}},
        transient_report{TRANSIENT2,
                         208,
                         3,
                         0,
                         {{0, record(tt::source_on_label)},
                          {1, " "},
                          {2, record(tt::tabbed_heading)},
                          {3, free_form_row({"0.000000E+00", "7.076345E-02", "1.645035E-01"})},
                          {103, free_form_row({"9.999990E-03", "8.262131E-02", "5.448766"})},
                          {104, record(tt::source_off_label)},
                          {105, " "},
                          {106, record(tt::tabbed_heading)},
                          {107, free_form_row({"1.000000E-02", "9.657331E-03", "5.275546"})},
                          // The single-precision reciprocals of the second interval show here.
                          {117, free_form_row({"1.100000E-02", "-3.498246E-02", "2.429557"})},
                          {207, free_form_row({"1.999998E-02", "-1.790625E-05", "1.238026E-03"})}}},
        transient_report{TRANSIENT3,
                         22,
                         1,
                         48,
                         {{0, record(tt::time_current_voltage)},
                          {1, free_form_row({"0.000000E+00", "0.000000E+00", "0.000000E+00"})},
                          {2, free_form_row({"9.999999E-04", "3.014715E-02", "1.031502"})},
                          {11, free_form_row({"9.999990E-03", "9.508232E-02", "2.702583"})},
                          {12, free_form_row({"1.099999E-02", "-2.343387E-03", "1.598852"})},
                          {21, free_form_row({"1.999997E-02", "-1.760561E-05", "1.217248E-03"})}}},
        transient_report{TRANSIENT4,
                         27,
                         1,
                         16,
                         {{0, "         t                I                 U"},
                          {1, free_form_row({"2.019488"})},
                          {2, free_form_row({"3.302827"})},
                          {13, free_form_row({"-1.716252"})},
                          {14, free_form_row({"-1.615948"})},
                          {26, free_form_row({"-9.871403E-04"})}}}),
    [](const testing::TestParamInfo<transient_report>& info) {
      // gtest takes only letters, digits and underscores in this name, and no two cases may share
      // one.
      return testkit::program_name(info.param.program);
    });

// The report cases build their expected headings from the same constants the programs print, so an
// edited constant would change both sides and still pass there. These literals catch it.
TEST(Headings, AreTheProgramsOwnBytes) {
  // Spelled out here, apart from the texts the programs use.
  EXPECT_EQ(record(tt::time_current_voltage), "               t            I(t)             U(t)");
  // The first blank comes from record, the last from the text itself, which makes "0<t<t1 " as
  // long as "t1<t<t2": seven characters.
  EXPECT_EQ(record(tt::source_on_label), " \t\t0<t<t1 ");
  EXPECT_EQ(record(tt::source_off_label), " \t\tt1<t<t2");
  EXPECT_EQ(record(tt::tabbed_heading), " \tt\t\tI\t\tU");
}

}  // namespace
