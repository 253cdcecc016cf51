// The documents' examples as a reader types them: every shell session the
// README and doc/*.md show (an indented block whose lines begin with "$ "),
// one after another from the top of a tree whose build is this one, prints
// what the document shows. "..." stands for lines left out, "[...]" for part of a
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

struct command {
  std::string line;                // after "$ "
  std::vector<std::string> shown;  // the output the document shows, if any
};

// The shell sessions of a Markdown text: its indented blocks that begin
// with "$ ", without their indentation.
std::vector<std::vector<command>> sessions(const std::string& text) {
  std::vector<std::vector<command>> out;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  // A blank line inside a block is the output's own; those at its end are not.
  const auto end_block = [&] {
    if (inside) {
      auto& shown = out.back().back().shown;
      while (!shown.empty() && shown.back().empty()) shown.pop_back();
    }
    inside = false;
  };
  while (std::getline(in, line)) {
    if (line.empty() && inside) {
      out.back().back().shown.emplace_back();
      continue;
    }
    const bool indented = line.rfind("    ", 0) == 0;
    if (!indented) {
      end_block();
      continue;
    }
    const std::string shown = line.substr(4);
    if (shown.rfind("$ ", 0) == 0) {
      if (!inside) out.emplace_back();
      inside = true;
      out.back().push_back({shown.substr(2), {}});
    } else if (inside) {
      // "..." stands alone, indented as the lines around it.
      const bool gap = shown.find_first_not_of(' ') != std::string::npos &&
                       shown.substr(shown.find_first_not_of(' ')) == "...";
      out.back().back().shown.push_back(gap ? "..." : shown.substr(0, shown.find_last_not_of(' ') + 1));
    }
  }
  end_block();
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Blanks at the end of a line are not seen on the page.
    line.erase(line.find_last_not_of(" \r") + 1);
    lines.push_back(line);
  }
  return lines;
}

// Whether `line` is what `shown` shows, "[...]" standing for any run.
bool shows(const std::string& shown, const std::string& line) {
  const std::size_t gap = shown.find("[...]");
  if (gap == std::string::npos) return shown == line;
  const std::string before = shown.substr(0, gap);
  const std::string after = shown.substr(gap + 5);
  return line.size() >= before.size() + after.size() && line.compare(0, before.size(), before) == 0 &&
         line.compare(line.size() - after.size(), after.size(), after) == 0;
}

// Whether the output holds the shown lines: runs between "..." each
// contiguous and in order, the first at the start and the last at the end
// unless "..." stands before or after them.
bool holds(const std::vector<std::string>& output, const std::vector<std::string>& shown) {
  std::vector<std::vector<std::string>> runs(1);
  for (const std::string& line : shown) {
    if (line == "...") {
      runs.emplace_back();
    } else {
      runs.back().push_back(line);
    }
  }
  const bool open_start = !shown.empty() && shown.front() == "...";
  const bool open_end = !shown.empty() && shown.back() == "...";
  std::size_t at = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const auto& run = runs[r];
    if (run.empty()) continue;
    const bool anchored_start = r == 0 && !open_start;
    const bool anchored_end = r + 1 == runs.size() && !open_end;
    bool found = false;
    for (std::size_t start = at; start + run.size() <= output.size(); ++start) {
      if (anchored_end && start + run.size() != output.size()) continue;
      bool all = true;
      for (std::size_t k = 0; k < run.size() && all; ++k) all = shows(run[k], output[start + k]);
      if (all) {
        at = start + run.size();
        found = true;
        break;
      }
      if (anchored_start) break;
    }
    if (!found) return false;
  }
  return true;
}

class Document : public testing::TestWithParam<const char*> {};

TEST_P(Document, ShowsWhatItsCommandsPrint) {
  TESTKIT_NEEDS_POSIX();
  if (std::string(STUDY_DIR).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
  const std::string text = testkit::read_file(std::filesystem::path(SOURCE_DIR) / GetParam());
  const auto all = sessions(text);
  ASSERT_FALSE(all.empty()) << "no session in " << GetParam();
  // The sessions follow one another, as a reader types them, at the top of
  // a tree built here.
  testkit::scratch_directory dir;
  std::filesystem::create_directory_symlink(BINARY_DIR, dir / "build");
  for (const auto& session : all) {
    for (const command& c : session) {
      SCOPED_TRACE(c.line);
      const auto result = testkit::run("/bin/bash", {"-o", "pipefail", "-c", c.line}, "", dir.path());
      EXPECT_EQ(result.status, 0) << result.err;
      if (!c.shown.empty()) {
        EXPECT_TRUE(holds(lines_of(result.out), c.shown)) << result.out;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, Document, testing::Values("README.md", "doc/studies.md"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           return name == "README" ? std::string("Readme") : std::string("Studies");
                         });

// The matching itself, on a small fixture: a change of a digit, a line
// left out or a line out of order is seen.
TEST(Document, SeesAChangedMissingOrMovedLine) {
  const std::vector<std::string> output{"head", "a 1", "b 2", "c 3", "tail"};
  EXPECT_TRUE(holds(output, {"head", "a 1", "...", "tail"}));
  EXPECT_TRUE(holds(output, {"head", "...", "c [...]", "tail"}));
  EXPECT_TRUE(holds(output, {"...", "b 2", "..."}));
  EXPECT_FALSE(holds(output, {"head", "a 2", "..."}));
  EXPECT_FALSE(holds(output, {"head", "b 2", "..."}));
  EXPECT_FALSE(holds(output, {"...", "c 3", "b 2", "..."}));
  EXPECT_FALSE(holds(output, {"head", "..."," c 3"}));
  EXPECT_FALSE(holds(output, {"head", "...", "a 1"}));
}

}  // namespace
