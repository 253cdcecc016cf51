// What each curve of a picture draws: a gnuplot of the test's own keeps the
// script and the data files it was given, and every curve's columns are
// checked against the numbers the study printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::read_file;
using testkit::split;
using testkit::run_with_environment;
using testkit::scratch_directory;

using table = std::vector<std::vector<std::string>>;

// The blocks of a data file (separated by two blank lines), each a table of
// tab-separated cells; "#" lines are left out.
std::vector<table> blocks_of(const std::string& text) {
  std::vector<table> blocks(1);
  int blank = 0;
  for (const std::string& line : split(text, '\n')) {
    if (line.empty()) {
      if (++blank == 2 && !blocks.back().empty()) blocks.emplace_back();
      continue;
    }
    blank = 0;
    if (line[0] != '#') blocks.back().push_back(split(line, '\t'));
  }
  return blocks;
}

// One curve of the script's plot commands.
struct curve {
  std::string file;  // data.tsv or errors.tsv
  int index = -1;    // the block, or every block
  int x = 0;
  int y = 0;         // the column drawn, $N or a condition choosing $N
  std::string condition;
  std::string title;
};

// The text after `word` up to the next blank, or empty.
std::string after(const std::string& element, const std::string& word) {
  const std::size_t at = element.find(word);
  if (at == std::string::npos) return "";
  const std::size_t from = at + word.size();
  return element.substr(from, element.find(' ', from) - from);
}

// The elements of a plot command: separated by ", " outside quotes.
std::vector<std::string> elements_of(const std::string& command) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t k = 0; k < command.size(); ++k) {
    if (command[k] == '\'') quoted = !quoted;
    if (!quoted && command.compare(k, 2, ", ") == 0) {
      out.emplace_back();
      ++k;
      continue;
    }
    out.back() += command[k];
  }
  return out;
}

// The curves of the plot commands: the elements that start with a data
// file's name in quotes ('' repeats the last one).
std::vector<curve> curves_of(const std::string& script) {
  std::vector<curve> out;
  std::string file;
  for (const std::string& line : split(script, '\n')) {
    if (line.rfind("plot ", 0) != 0) continue;
    for (const std::string& element : elements_of(line.substr(5))) {
      if (element.empty() || element[0] != '\'') continue;
      const std::size_t quote = element.find('\'', 1);
      if (quote > 1) file = element.substr(1, quote - 1);
      curve c;
      c.file = file;
      const std::string index = after(element, " index ");
      if (!index.empty()) c.index = std::stoi(index);
      const std::size_t using_at = element.find(" using ");
      const std::size_t colon = element.find(':', using_at);
      c.x = std::stoi(element.substr(using_at + 7, colon - using_at - 7));
      if (element[colon + 1] == '(') {
        // (CONDITION ? $N : NaN)
        const std::size_t dollar = element.find(" $", colon);
        c.condition = element.substr(colon + 2, dollar - colon - 1);
        c.y = std::stoi(element.substr(dollar + 2));
      } else if (std::isdigit(static_cast<unsigned char>(element[colon + 1])) != 0) {
        c.y = std::stoi(element.substr(colon + 1));
      } else {
        c.condition = after(element, ":");  // xticlabels(N): the labels of the bars
      }
      const std::size_t title = element.find(" title '");
      c.title = element.substr(title + 8, element.find('\'', title + 8) - title - 8);
      out.push_back(c);
    }
  }
  return out;
}

// recout-plot drawing a report or a study's CSV with a gnuplot that keeps
// its files.
class KeptScript : public testing::Test {
 protected:
  void draw(const char* tool, const std::vector<std::string>& arguments) {
    TESTKIT_NEEDS_POSIX();
    if (std::string(tool).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
    const auto study = testkit::run(tool, arguments);
    ASSERT_EQ(study.status, 0) << study.err;
    draw_csv(study.out);
  }

  // Draws `text` from a file of the given name.
  void draw_csv(const std::string& text, const std::string& name = "study.csv") {
    TESTKIT_NEEDS_POSIX();
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::create_directory(dir / "kept");
    const auto gnuplot = dir / "bin" / "gnuplot";
    std::ofstream(gnuplot) << "#!/bin/sh\ncp plot.gp *.tsv '" << (dir / "kept").string() << "' && printf picture > plot.png\n";
    std::filesystem::permissions(gnuplot, std::filesystem::perms::owner_all);
    csv = split(text, '\n');
    std::ofstream(dir / name, std::ios::binary) << text;
    const auto result = run_with_environment(RECOUT_PLOT, {name, "study.png"},
                                             {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin",
                                              "TMPDIR=" + dir.path().string()},
                                             "", dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    script = read_file(dir / "kept" / "plot.gp");
    curves = curves_of(script);
  }

  std::vector<table> data(const std::string& file) const { return blocks_of(read_file(dir / "kept" / file)); }

  scratch_directory dir;
  std::vector<std::string> csv;
  std::string script;
  std::vector<curve> curves;
};

double number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

// The rows of numbers of a report, as printed.
std::vector<std::vector<double>> printed_rows(const std::vector<std::string>& records) {
  std::vector<std::vector<double>> rows;
  for (const std::string& record : records) {
    std::istringstream in(record);
    std::vector<double> row;
    bool numbers = true;
    for (std::string word; in >> word;) {
      numbers = numbers && word.find_first_not_of("-.0123456789E+") == std::string::npos;
      row.push_back(number(word));
    }
    if (numbers && !row.empty()) rows.push_back(row);
  }
  return rows;
}

std::string report_text(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& record : records) text += record + "\r\n";
  return text;
}

// A transient report's curves: the current and the voltage, each from its
// own column, against the time; transient4's voltage against the row.
TEST_F(KeptScript, AReportsCurvesDrawItsOwnColumns) {
  for (const char* program : {TRANSIENT1, TRANSIENT2, TRANSIENT3, TRANSIENT4}) {
    SCOPED_TRACE(program);
    const auto records = testkit::report_in_file(program);
    draw_csv(report_text(records), "report.txt");
    if (IsSkipped()) return;
    const auto printed = printed_rows(records);
    const auto blocks = data("data.tsv");
    ASSERT_EQ(blocks.size(), 1U);
    const auto& rows = blocks[0];
    ASSERT_EQ(rows.size(), printed.size());
    const bool voltage_rows = printed[0].size() == 1;
    // The column of the printed row that a title names.
    const std::map<std::string, int> column_of =
        voltage_rows ? std::map<std::string, int>{{"U", 0}} : std::map<std::string, int>{{"I(t)", 1}, {"U(t)", 2}};
    ASSERT_EQ(curves.size(), column_of.size()) << script;
    for (const curve& c : curves) {
      SCOPED_TRACE(c.title);
      ASSERT_EQ(column_of.count(c.title), 1U);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const double x = number(rows[r][static_cast<std::size_t>(c.x - 1)]);
        EXPECT_NEAR(x, voltage_rows ? static_cast<double>(r + 1) : printed[r][0], 1e-9);
        const double printed_y = printed[r][static_cast<std::size_t>(column_of.at(c.title))];
        EXPECT_NEAR(number(rows[r][static_cast<std::size_t>(c.y - 1)]), printed_y, 1e-6 * std::fabs(printed_y));
      }
    }
  }
}

// A heat report's bars: each rule's heat, labelled with the rule and its
// value, not the integral beside it.
TEST_F(KeptScript, AHeatReportsBarsAreTheHeats) {
  const auto records = testkit::report_in_file(HEATQUAD2);
  draw_csv(report_text(records), "report.txt");
  if (IsSkipped()) return;
  const auto rows = data("data.tsv");
  ASSERT_EQ(rows.size(), 1U);
  ASSERT_EQ(rows[0].size(), 5U);
  for (std::size_t k = 0; k < 5; ++k) {
    // The record: the label, then the heat in 15 columns and the integral.
    std::istringstream in(records[k + 1].substr(28));
    double heat = 0;
    double integral = 0;
    in >> heat >> integral;
    EXPECT_NEAR(number(rows[0][k][1]), heat, 1e-6 * heat) << k;
    EXPECT_NEAR(number(rows[0][k][2]), integral, 1e-6 * integral) << k;
  }
  EXPECT_NE(script.find("plot 'data.tsv' using 2:xticlabels(1), '' using 0:2:(sprintf('%.6e', $2)) with labels"),
            std::string::npos)
      << script;
}

TEST_F(KeptScript, TheTransientStudyDrawsEachQuantityFromItsOwnColumn) {
  draw(TRANSIENT_STUDY, {"1", "--csv"});
  if (IsSkipped()) return;
  // The study's rows per step, as printed: step,table,row,t,i,u,i_exact,u_exact.
  std::vector<std::vector<std::vector<double>>> steps;
  for (std::size_t k = 1; k < csv.size(); ++k) {
    std::vector<double> row;
    for (const std::string& cell : split(csv[k], ',')) row.push_back(number(cell));
    if (steps.empty() || steps.back()[0][0] != row[0]) steps.emplace_back();
    steps.back().push_back(row);
  }
  ASSERT_EQ(steps.size(), 5U);
  const auto rows = data("data.tsv");
  const auto errors = data("errors.tsv");
  ASSERT_EQ(rows.size(), 5U);
  ASSERT_EQ(errors.size(), 1U);
  // The quantity a title names, from the CSV's columns.
  const std::map<std::string, int> column_of{{"I", 4}, {"U", 5}, {"I exact", 6}, {"U exact", 7}};
  const double t1 = 0.01F;
  int checked = 0;
  for (const curve& c : curves) {
    SCOPED_TRACE(c.title);
    if (c.file == "data.tsv") {
      ASSERT_GE(c.index, 0);
      const std::string quantity = c.title.substr(0, c.title.find(','));
      ASSERT_EQ(column_of.count(quantity), 1U);
      // The exact response from the finest step's rows, the densest.
      if (quantity.find("exact") != std::string::npos) {
        double finest = steps[0][0][0];
        for (const auto& step : steps) finest = std::min(finest, step[0][0]);
        EXPECT_EQ(steps[static_cast<std::size_t>(c.index)][0][0], finest);
      }
      const auto& block = rows[static_cast<std::size_t>(c.index)];
      const auto& printed = steps[static_cast<std::size_t>(c.index)];
      ASSERT_EQ(block.size(), printed.size());
      for (std::size_t r = 0; r < block.size(); ++r) {
        EXPECT_NEAR(number(block[r][static_cast<std::size_t>(c.x - 1)]), printed[r][3], 1e-9);
        EXPECT_NEAR(number(block[r][static_cast<std::size_t>(c.y - 1)]), printed[r][column_of.at(quantity)], 1e-6);
      }
      ++checked;
    } else if (c.file == "errors.tsv") {
      const bool current = c.title[0] == 'I';
      const bool after = c.title.find("after") != std::string::npos;
      for (std::size_t k = 0; k < steps.size(); ++k) {
        double worst = 0;
        for (const auto& r : steps[k]) {
          if ((r[3] >= t1) == after) worst = std::max(worst, std::fabs(current ? r[4] - r[6] : r[5] - r[7]));
        }
        const auto& cells = errors[0][k];
        EXPECT_NEAR(number(cells[static_cast<std::size_t>(c.x - 1)]), steps[k][0][0], 1e-12);
        EXPECT_NEAR(number(cells[static_cast<std::size_t>(c.y - 1)]) / worst, 1, 1e-6) << "step " << k;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2 + 2 * 5 + 4) << "the exact I and U, I and U at each step, four worst errors";
}

TEST_F(KeptScript, TheHeatStudyDrawsEachRulesErrorsAndMarksTheRest) {
  draw(HEATQUAD_STUDY, {"1", "--csv", "--subintervals", "100,200,300,400,800,1600"});
  if (IsSkipped()) return;
  // The study's errors per rule as printed, and how each count is marked.
  struct printed {
    std::string rule;
    double n;
    double error;
    std::string passes;
    std::string floor;
  };
  std::vector<printed> lines;
  for (std::size_t k = 1; k < csv.size(); ++k) {
    const auto f = split(csv[k], ',');
    lines.push_back({f[0], number(f[1]), number(f[4]), f[7], f[8]});
  }
  const auto blocks = data("data.tsv");
  ASSERT_EQ(blocks.size(), 5U);
  int rules = 0;
  int marks = 0;
  for (const curve& c : curves) {
    if (c.file != "data.tsv") continue;
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.x, 2);
    // The points a curve draws: its blocks' rows whose cells meet its
    // condition, each the |error| of the row of the CSV it came from.
    std::vector<std::pair<std::string, double>> drawn;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      if (c.index >= 0 && static_cast<std::size_t>(c.index) != b) continue;
      for (const auto& row : blocks[b]) {
        const bool full = row[3] == "full";
        const bool floor = row[4] == "floor";
        const bool chosen = c.condition == "strcol(4) eq 'full' && strcol(5) eq '-' ? "   ? full && !floor
                            : c.condition == "strcol(4) eq 'missed' ? "                   ? !full
                            : c.condition == "strcol(4) eq 'full' && strcol(5) eq 'floor' ? " ? full && floor
                                                                                                : false;
        EXPECT_NE(c.condition, "") << "every curve chooses its rows";
        if (!chosen) continue;
        drawn.emplace_back(row[0], number(row[static_cast<std::size_t>(c.y - 1)]));
        bool found = false;
        for (const printed& p : lines) {
          if (p.rule == row[0] && p.n == number(row[1])) {
            found = true;
            EXPECT_NEAR(number(row[static_cast<std::size_t>(c.y - 1)]) / std::fabs(p.error), 1, 1e-8);
            EXPECT_EQ(full, p.passes == "full");
            EXPECT_EQ(floor, p.floor == "yes");
          }
        }
        EXPECT_TRUE(found) << row[0] << " " << row[1];
      }
    }
    if (c.index >= 0) {
      ++rules;
      for (const auto& [rule, error] : drawn) EXPECT_EQ(rule, c.title);
      EXPECT_FALSE(drawn.empty());
    } else {
      ++marks;
      if (c.title == "a loop missed or added a pass") {
        EXPECT_EQ(drawn.size(), 5U) << "every rule at 300";
      } else {
        EXPECT_EQ(c.title, "single-precision floor");
        EXPECT_EQ(drawn.size(), 2U) << "central at 800 and 1600";
      }
    }
  }
  EXPECT_EQ(rules, 5);
  EXPECT_EQ(marks, 2);
}

// The reference slopes fall as the count grows (orders -1 and -2 in n),
// start at the study's first count, where the list need not be in order,
// above the largest error there and below the smallest; the x range holds
// every count.
// The exact response comes from the finest step's rows wherever the list
// puts that step.
TEST_F(KeptScript, TheExactResponseIsDrawnFromTheFinestStep) {
  draw(TRANSIENT_STUDY, {"1", "--csv", "--steps", "5e-5,2.5e-5,1e-4"});
  if (IsSkipped()) return;
  const auto rows = data("data.tsv");
  ASSERT_EQ(rows.size(), 3U);
  int exact = 0;
  for (const curve& c : curves) {
    if (c.title.find("exact") == std::string::npos) continue;
    ++exact;
    ASSERT_EQ(c.index, 1) << c.title;
    EXPECT_EQ(static_cast<float>(number(rows[1][0][0])), 2.5e-5F) << "the block of the finest step";
  }
  EXPECT_EQ(exact, 2);
}

TEST_F(KeptScript, TheHeatStudysReferencesFallFromItsFirstCount) {
  draw(HEATQUAD_STUDY, {"1", "--csv", "--subintervals", "400,100,1600"});
  if (IsSkipped()) return;
  double largest = 0;
  double smallest = INFINITY;
  for (std::size_t k = 1; k < csv.size(); ++k) {
    const auto f = split(csv[k], ',');
    if (number(f[1]) != 400) continue;
    largest = std::max(largest, std::fabs(number(f[4])));
    smallest = std::min(smallest, std::fabs(number(f[4])));
  }
  double low = 0;
  double high = 0;
  ASSERT_EQ(std::sscanf(script.substr(script.find("set xrange [")).c_str(), "set xrange [%lf:%lf]", &low, &high), 2)
      << script;
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 1600);
  struct reference {
    const char* title;
    int order;
    double through;
  };
  for (const reference& r : {reference{"first order", -1, 2 * largest}, reference{"second order", -2, smallest / 2}}) {
    SCOPED_TRACE(r.title);
    const std::size_t title = script.find(std::string(" title '") + r.title + "'");
    ASSERT_NE(title, std::string::npos) << script;
    const std::size_t start = script.rfind(", ", title) + 2;
    double e0 = 0;
    double x0 = 0;
    int order = 0;
    ASSERT_EQ(std::sscanf(script.substr(start).c_str(), "%lf * (x / %lf) ** (%d)", &e0, &x0, &order), 3)
        << script.substr(start, title - start);
    EXPECT_EQ(order, r.order);
    EXPECT_EQ(x0, 400);
    EXPECT_NEAR(e0 / r.through, 1, 1e-8);
  }
}

// However many steps a study has, the picture draws the values of five as
// points (the first and the four finest) and says how many it left out: each
// curve makes gnuplot read the data once, so the drawing takes time in
// proportion to the input, and the legend stays readable.
TEST_F(KeptScript, AStudyOfManyStepsDrawsFiveOfThemAsPoints) {
  std::string text = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1\n";
  for (int k = 0; k < 40; ++k) {
    char step[32];
    std::snprintf(step, sizeof step, "%.17g", 1e-4 / (k + 1));
    for (int r = 0; r < 3; ++r) {
      text += std::string(step) + ",1," + std::to_string(r + 1) + "," + std::to_string(r * 0.005) +
              ",1.5,2,1,2,stable,program,0.01\n";
    }
  }
  draw_csv(text);
  if (IsSkipped()) return;
  std::vector<int> drawn;
  for (const curve& c : curves) {
    if (c.file == "data.tsv" && c.title.find("step") != std::string::npos && c.y == 3) drawn.push_back(c.index);
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 36, 37, 38, 39}));
  EXPECT_EQ(curves.size(), 2U + 2U * 5U + 4U) << script;
  EXPECT_NE(script.find("title '(35 more steps not drawn)'"), std::string::npos) << script;
}

}  // namespace
