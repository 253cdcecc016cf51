// All eight programs in every form a user meets their reports in: a disk
// file, the console named on the command line or typed as the answer, and
// NUL, which shows nothing; each report byte for byte the one in
// doc/reports, whose records the programs' own tests pin where the
// values are known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <recout/cp866.hpp>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::destination_question;
using testkit::run;

class Program : public testing::TestWithParam<const char*> {};

// The disk file's bytes, as a program writes them.
std::string expected_report(const char* program) {
  return testkit::read_file(std::string(EXPECTED_DIR) + "/" + testkit::program_name(program) + ".txt");
}

TEST_P(Program, WritesTheExpectedBytesToAFile) {
  testkit::scratch_directory dir;
  const auto result = run(GetParam(), {"report.txt"}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out + result.err, "");
  const std::string expected = expected_report(GetParam());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(testkit::read_file(dir / "report.txt"), expected);
}

TEST_P(Program, ShowsItsRecordsOnTheConsoleWithoutTheControlColumn) {
  const std::string shown = testkit::as_device(testkit::split_records(expected_report(GetParam())));

  const auto named = run(GetParam(), {"CON"});
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.out, shown);
  EXPECT_EQ(named.err, "");

  const auto asked = run(GetParam(), {}, " \nCON.LST\n");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out, destination_question + destination_question + shown);
  EXPECT_EQ(asked.err, "");
}

TEST_P(Program, WritesNothingToNul) {
  testkit::scratch_directory dir;
  const auto result = run(GetParam(), {"nul"}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Programs, Program,
                         testing::Values(HEATQUAD1, HEATQUAD2, HEATQUAD3, HEATQUAD4, TRANSIENT1, TRANSIENT2,
                                         TRANSIENT3, TRANSIENT4),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return testkit::program_name(info.param);
                         });

// Two programs answered from one input each take their own line.
TEST(SharedInput, EachProgramTakesOneLine) {
  TESTKIT_NEEDS_POSIX();
  testkit::scratch_directory dir;
  const auto result =
      run("/bin/sh", {"-c", "\"$0\" && \"$1\"", TRANSIENT3, TRANSIENT4}, "a.txt\nb.txt\n", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(testkit::split_records(testkit::read_file(dir / "a.txt")), testkit::report_in_file(TRANSIENT3));
  EXPECT_EQ(testkit::split_records(testkit::read_file(dir / "b.txt")), testkit::report_in_file(TRANSIENT4));
}

// The library's example program, as the package installs it: its title
// in code page 866, a heading in text fields over the columns, and a row
// every five seconds of its cooling body, from 0 to 60 s, its step in an
// integer field.
TEST(Example, WritesItsTableOfCooling) {
  const auto shown = testkit::run(EXAMPLE_COOLING, {"CON"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const std::string text = recout::utf8_from_cp866(shown.out);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF";
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 15U) << text;
  EXPECT_EQ(lines[0], "Остывание тела по закону Ньютона");
  // On the console the control column is dropped. Each heading ends where
  // the numbers of its column end.
  EXPECT_EQ(lines[1], "  шаг    t, с      T, °C  dT/dt, °C/с");
  EXPECT_EQ(lines[2], "    0      .0    90.0000      -3.5000");
  EXPECT_EQ(lines[14], "  120    60.0    23.3547       -.1677");
}

}  // namespace
