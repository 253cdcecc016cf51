// --version of recout-plot and the study tools: the project's version on
// standard output; and the eight programs' --help and --version, alone as
// their argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::run;

// The manual page a command's --help names, as this system's user reaches
// it: through man, or on Windows as the text the zip carries in man\, which
// the build makes beside the pages.
std::string manual_named(const std::string& name) {
#if defined(_WIN32)
  return "man\\" + name + ".txt";
#else
  return "man " + name;
#endif
}

// The help text must contain the reference and the page itself must exist under MAN_DIR, so
// renaming a page or a command on one side only fails here.
void expect_names_its_manual(const std::string& help, const std::string& name) {
  EXPECT_NE(help.find(manual_named(name)), std::string::npos) << help;
#if defined(_WIN32)
  // The Windows form puts a backslash after "man" where this search has a space, so the text
  // required above can't trip it.
  EXPECT_EQ(help.find("man " + name), std::string::npos) << "a manual that Windows has no man for:\n" << help;
  // The Windows text is looked for in the "installed" subdirectory, the other systems' page with
  // its ".1" suffix directly in MAN_DIR.
  const std::filesystem::path page = std::filesystem::path(MAN_DIR) / "installed" / (name + ".txt");
#else
  const std::filesystem::path page = std::filesystem::path(MAN_DIR) / (name + ".1");
#endif
  EXPECT_TRUE(std::filesystem::exists(page)) << "the --help of " << name << " names a page the build lacks: " << page;
}

// One tool under test. `what` becomes the test's name, where GoogleTest allows no hyphen, so it
// stays separate from `name`, which the tool prints about itself.
struct tool_case {
  const char* what;
  // Empty when the tool was not built; each Version test looks at this before running anything and
  // skips.
  const char* path;
  const char* name;
};

class Version : public testing::TestWithParam<tool_case> {};

TEST_P(Version, PrintsTheToolsNameAndTheProjectsVersion) {
  // The conversion to std::string compares the text; comparing the pointer with "" would not.
  // GTEST_SKIP returns from the test, so an empty path never reaches run.
  if (std::string(GetParam().path).empty()) GTEST_SKIP() << "the study tools were not built (no Boost)";
  const auto result = run(GetParam().path, {"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(GetParam().name) + " " + RECOUT_VERSION + "\n");
  EXPECT_EQ(result.err, "");
}

TEST_P(Version, HelpNamesTheToolsManualPage) {
  if (std::string(GetParam().path).empty()) GTEST_SKIP() << "the study tools were not built (no Boost)";
  const auto result = run(GetParam().path, {"--help"});
  EXPECT_EQ(result.status, 0);
  expect_names_its_manual(result.out, GetParam().name);
}

// /dev/full opens normally but fails every write for lack of space. The tool's path goes in as $0,
// which spares quoting it into the script, and exec puts the tool in the shell's place, so the
// status is its own. Standard error is not redirected, so the message can still be compared.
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

class ProgramOption : public testing::TestWithParam<const char*> {};

// Both runs work in the same empty scratch directory. An option mistaken for a destination would
// leave a file there, which the last check finds.
TEST_P(ProgramOption, AloneAnswersOnStandardOutputAndWritesNoReport) {
  const std::string name = testkit::program_name(GetParam());
  testkit::scratch_directory dir;
  const auto version = run(GetParam(), {"--version"}, "", dir.path());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, name + " " + RECOUT_VERSION + "\n");
  EXPECT_EQ(version.err, "");
  const auto help = run(GetParam(), {"--help"}, "", dir.path());
  EXPECT_EQ(help.status, 0) << help.err;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // help begins with the two usage lines; the rest of the text is left free.
  EXPECT_EQ(help.out.rfind("usage: " + name + " [DESTINATION]\n       " + name + " --help | --version\n", 0), 0U)
      << help.out;
  EXPECT_NE(help.out.find("./--help"), std::string::npos) << "the usage says how to name such a report";
  expect_names_its_manual(help.out, name);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "an option opened a destination";
}

// The leading "./" makes the argument differ from the bare option while still naming a file called
// --help or --version in the working directory, so the report is expected there and nothing on
// standard output.
TEST_P(ProgramOption, WithItsDirectoryIsAReportsName) {
  testkit::scratch_directory dir;
  for (const char* report : {"./--help", "./--version"}) {
    const auto result = run(GetParam(), {report}, "", dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(testkit::split_records(testkit::read_file(dir / report)), testkit::report_in_file(GetParam()));
  }
}

// An option counts only as the sole argument. With "more" after it, --version is the destination
// and the report goes to a file of that name.
TEST_P(ProgramOption, AmongOtherArgumentsIsTheDestination) {
  testkit::scratch_directory dir;
  const auto result = run(GetParam(), {"--version", "more"}, "", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(testkit::split_records(testkit::read_file(dir / "--version")), testkit::report_in_file(GetParam()));
}

// The shell receives the program as $0 and the option as $1. Each option is tried separately,
// because both answers must report a failed write with status 1.
TEST_P(ProgramOption, ThatCannotBeWrittenIsAFailure) {
  TESTKIT_NEEDS_POSIX();
  const std::string name = testkit::program_name(GetParam());
  for (const char* option : {"--help", "--version"}) {
    const auto result = run("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", GetParam(), option});
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, name + ": standard output: write failed: No space left on device\n") << option;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOption,
                         testing::Values(HEATQUAD1, HEATQUAD2, HEATQUAD3, HEATQUAD4, TRANSIENT1, TRANSIENT2,
                                         TRANSIENT3, TRANSIENT4),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // The name comes from the program's path through program_name, the same
                           // function that gives the name expected in the output.
                           return testkit::program_name(info.param);
                         });

}  // namespace
