// The manual pages as a reader uses them: every example of a page runs the
// page's own program, and it works when typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process.hpp"

namespace {

// The example lines of a page, roff escapes removed.
std::vector<std::string> examples(const std::string& page) {
  std::vector<std::string> lines;
  const std::size_t section = page.find(".SH EXAMPLE\n.nf\n");
  if (section == std::string::npos) return lines;
  std::size_t at = section + 16;
  for (;;) {
    const std::size_t end = page.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = page.substr(at, end - at);
    at = end + 1;
    if (line == ".fi") break;
    for (std::size_t k; (k = line.find("\\-")) != std::string::npos;) line.replace(k, 2, "-");
    lines.push_back(line.substr(line.find_first_not_of(' ')));
  }
  return lines;
}

// The commands of a shell line: its first word and the first word after
// each && and |.
std::vector<std::string> commands(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    at = line.find_first_not_of(' ', at);
    out.push_back(line.substr(at, line.find(' ', at) - at));
    const std::size_t next = line.find_first_of("&|", at);
    if (next == std::string::npos) return out;
    at = line.find_first_not_of("&|", next);
  }
}

std::string directory_of(const char* program) { return std::filesystem::path(program).parent_path().string(); }

class ManPage : public testing::TestWithParam<const char*> {};

TEST_P(ManPage, EveryExampleRunsThePagesOwnProgram) {
  TESTKIT_NEEDS_POSIX();
  const std::string name = GetParam();
  const std::vector<std::string> lines = examples(testkit::read_file(std::string(MAN_DIR) + "/" + name + ".1"));
  ASSERT_FALSE(lines.empty()) << "no EXAMPLE section";
  if (name == "recout-plot" && testkit::run("/bin/sh", {"-c", "command -v gnuplot"}).status != 0) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  if (std::string(STUDY_DIR).empty() && (name.find("-study") != std::string::npos || name == "recout-plot")) {
    GTEST_SKIP() << "the study tools need Boost, which is not installed";
  }
  const std::string path = directory_of(HEATQUAD1) + ":" + directory_of(TRANSIENT1) + ":" + directory_of(RECOUT_PLOT) +
                           ":" + STUDY_DIR + ":/usr/bin:/bin";
  testkit::scratch_directory dir;
  for (const std::string& line : lines) {
    const auto words = commands(line);
    EXPECT_NE(std::find(words.begin(), words.end(), name), words.end()) << line;
    const auto result = testkit::run_with_environment("/bin/sh", {"-c", line}, {"PATH=" + path}, "", dir.path());
    EXPECT_EQ(result.status, 0) << line << ": " << result.err;
    EXPECT_EQ(result.err, "") << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPage,
                         testing::Values("heatquad1", "heatquad2", "heatquad3", "heatquad4", "transient1",
                                         "transient2", "transient3", "transient4", "recout-plot", "heatquad-study",
                                         "transient-study"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return testkit::test_name(info.param);
                         });

}  // namespace
