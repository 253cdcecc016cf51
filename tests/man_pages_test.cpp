// The manual pages as a reader uses them: every example of a page runs the
// page's own program, works when typed, and gives what the page says.
#include <gtest/gtest.h>

#include <filesystem>

#include <recout/cp866.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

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

// The eight programs, by name.
const std::map<std::string, std::string> programs{
    {"heatquad1", HEATQUAD1},   {"heatquad2", HEATQUAD2},   {"heatquad3", HEATQUAD3},   {"heatquad4", HEATQUAD4},
    {"transient1", TRANSIENT1}, {"transient2", TRANSIENT2}, {"transient3", TRANSIENT3}, {"transient4", TRANSIENT4}};

// The line the page says --csv prints first, or empty.
std::string csv_header(const std::string& page) {
  const std::string marker = "Prints the line\n.B ";
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t from = at + marker.size();
  return page.substr(from, page.find('\n', from) - from);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The words of a line after `word`, up to the next blank.
std::string word_after(const std::string& line, const std::string& word) {
  const std::size_t at = line.find(word);
  if (at == std::string::npos) return "";
  const std::size_t from = at + word.size();
  return line.substr(from, line.find(' ', from) - from);
}

class ManPage : public testing::TestWithParam<const char*> {};

// Every example is a command line of the page's own program that succeeds
// (each command of a pipeline) and gives what the page says it gives: a
// report in UTF-8, the CSV under the page's header line, a picture, the
// columns of --data, or the study of the program it names.
TEST_P(ManPage, EveryExampleRunsThePagesOwnProgram) {
  TESTKIT_NEEDS_POSIX();
  const std::string name = GetParam();
  const std::string page = testkit::read_file(std::string(MAN_DIR) + "/" + name + ".1");
  const std::vector<std::string> lines = examples(page);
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
    SCOPED_TRACE(line);
    const auto words = commands(line);
    EXPECT_NE(std::find(words.begin(), words.end(), name), words.end());
    const auto result =
        testkit::run_with_environment("/bin/bash", {"-o", "pipefail", "-c", line}, {"PATH=" + path}, "", dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::string program = words[0];
    if (line.find("recout-plot") != std::string::npos && line.find("--data") == std::string::npos) {
      // The picture the line names last, or the report's with .png for its
      // extension: a PNG, an SVG or a PDF, as its name says.
      std::string picture = line.substr(line.rfind(' ') + 1);
      const std::string extension = std::filesystem::path(picture).extension().string();
      if (extension != ".png" && extension != ".svg" && extension != ".pdf") {
        picture = std::filesystem::path(picture).replace_extension(".png").string();
      }
      const std::string bytes = testkit::read_file(dir / picture);
      const std::string kind = std::filesystem::path(picture).extension().string();
      EXPECT_TRUE(kind == ".png"   ? bytes.substr(0, 4) == "\x89PNG"
                  : kind == ".svg" ? bytes.find("<svg") != std::string::npos
                                   : bytes.substr(0, 5) == "%PDF-")
          << picture;
    } else if (line.find("--data") != std::string::npos) {
      EXPECT_EQ(result.out.substr(0, 2), "# ") << result.out;
    } else if (programs.count(program) != 0) {
      // The report, shown in UTF-8: the device form of CON, or the file.
      std::string report;
      if (line.find(" CON ") != std::string::npos) {
        report = testkit::run(programs.at(program), {"CON"}).out;
      } else {
        testkit::scratch_directory own;
        EXPECT_EQ(testkit::run(programs.at(program), {"report.txt"}, "", own.path()).status, 0);
        report = testkit::read_file(own / "report.txt");
        EXPECT_EQ(testkit::read_file(dir / "report.txt"), report);
      }
      ASSERT_FALSE(report.empty());
      EXPECT_EQ(result.out, recout::utf8_from_cp866(report));
    } else if (line.find("--print-data") != std::string::npos) {
      // The data as a problem file: "heatquad-study --print-data 2" writes
      // heatquad2's.
      const std::string file = word_after(line, "> ");
      const std::string studied = name.substr(0, name.find('-')) + word_after(line, "--print-data ");
      EXPECT_EQ(first_line(testkit::read_file(dir / file)).substr(0, studied.size() + 3), "# " + studied + ":");
    } else if (line.find("--report") != std::string::npos) {
      // A report, as a file holds it: the same records as the console
      // shows for the same command with CON.
      const std::string file = line.substr(line.rfind(' ') + 1);
      const auto console = testkit::run_with_environment(
          "/bin/bash", {"-c", line.substr(0, line.rfind(' ') + 1) + "CON"}, {"PATH=" + path}, "", dir.path());
      EXPECT_EQ(console.status, 0);
      EXPECT_EQ(testkit::as_device(testkit::split_records(testkit::read_file(dir / file))), console.out);
    } else if (line.find("--problem") != std::string::npos) {
      // The study of the program the file names.
      const std::string file = testkit::read_file(dir / word_after(line, "--problem "));
      const std::string program = word_after(file, "program = \"");
      const std::string studied = program.substr(0, program.find('"'));
      EXPECT_EQ(first_line(result.out).substr(0, studied.size() + 1), studied + ":") << result.out;
    } else if (line.find("--csv") != std::string::npos) {
      const std::string file = word_after(line, "> ");
      const std::string csv = file.empty() ? result.out : testkit::read_file(dir / file);
      EXPECT_EQ(first_line(csv), csv_header(page));
      EXPECT_NE(csv_header(page), "");
    } else if (name.find("-study") != std::string::npos) {
      // "heatquad-study 1" studies heatquad1.
      const std::string studied = name.substr(0, name.find('-')) + word_after(line, name + " ");
      EXPECT_EQ(first_line(result.out).substr(0, studied.size() + 1), studied + ":") << result.out;
    } else {
      ADD_FAILURE() << "no expectation for this example";
    }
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
