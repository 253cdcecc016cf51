// --version of recout-plot and the study tools: the project's version on
// standard output. The eight programs take no options: "--version" is the
// name of their destination like any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::run;

struct tool_case {
  const char* what;
  const char* path;
  const char* name;
};

class Version : public testing::TestWithParam<tool_case> {};

TEST_P(Version, PrintsTheToolsNameAndTheProjectsVersion) {
  if (std::string(GetParam().path).empty()) GTEST_SKIP() << "the study tools were not built (no Boost)";
  const auto result = run(GetParam().path, {"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(GetParam().name) + " " + RECOUT_VERSION + "\n");
  EXPECT_EQ(result.err, "");
}

TEST_P(Version, ThatCannotBeWrittenIsAFailure) {
  TESTKIT_NEEDS_POSIX();
  if (std::string(GetParam().path).empty()) GTEST_SKIP() << "the study tools were not built (no Boost)";
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" --version >/dev/full", GetParam().path});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, std::string(GetParam().name) + ": standard output: write failed: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, Version,
                         testing::Values(tool_case{"RecoutPlot", RECOUT_PLOT, "recout-plot"},
                                         tool_case{"HeatquadStudy", HEATQUAD_STUDY, "heatquad-study"},
                                         tool_case{"TransientStudy", TRANSIENT_STUDY, "transient-study"}),
                         [](const testing::TestParamInfo<tool_case>& info) { return std::string(info.param.what); });

TEST(Version, IsTheNameOfAProgramsDestination) {
  for (const char* program : {HEATQUAD1, TRANSIENT4}) {
    testkit::scratch_directory dir;
    const auto result = run(program, {"--version"}, "", dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(testkit::split_records(testkit::read_file(dir / "--version")), testkit::report_in_file(program));
  }
}

}  // namespace
