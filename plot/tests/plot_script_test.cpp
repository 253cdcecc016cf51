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
#include <optional>
#include <set>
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
  int panel = 0;       // the plot command it belongs to, from 0
  std::string file;    // data.tsv or errors.tsv
  int index = -1;      // the block, or every block
  int row = -1;        // "every ::N::N": that row alone
  int x = 0;           // the column of x, times x_scale
  double x_scale = 1;
  int y = 0;           // the column drawn, $N or a condition choosing $N
  int y_exact = 0;     // for abs($y - $y_exact): the column it is taken from
  std::string condition;
  std::string title;   // empty for notitle
  std::string style;   // "colour pointtype dashtype"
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
  int panel = -1;
  for (const std::string& line : split(script, '\n')) {
    if (line.rfind("plot ", 0) != 0) continue;
    ++panel;
    for (const std::string& element : elements_of(line.substr(5))) {
      if (element.empty() || element[0] != '\'') continue;
      const std::size_t quote = element.find('\'', 1);
      if (quote > 1) file = element.substr(1, quote - 1);
      curve c;
      c.panel = panel;
      c.file = file;
      const std::string index = after(element, " index ");
      if (!index.empty()) c.index = std::stoi(index);
      const std::string every = after(element, " every ::");
      if (!every.empty()) c.row = std::stoi(every);
      const std::size_t using_at = element.find(" using ");
      const std::size_t colon = element.find(':', using_at);
      const std::string x = element.substr(using_at + 7, colon - using_at - 7);
      if (x[0] == '(') {
        // ($N * SCALE) or (CONSTANT)
        if (x[1] == '$') {
          c.x = std::stoi(x.substr(2));
          c.x_scale = std::strtod(x.c_str() + x.find('*') + 1, nullptr);
        }
      } else {
        c.x = std::stoi(x);
      }
      if (element.compare(colon + 1, 5, "(abs(") == 0) {
        // (abs($Y - $E) > 0 ? abs($Y - $E) : NaN)
        c.y = std::stoi(element.substr(colon + 7));
        c.y_exact = std::stoi(element.substr(element.find("- $", colon) + 3));
        c.condition = "abs";
      } else if (element[colon + 1] == '(' && element.find(" ? $", colon) != std::string::npos) {
        // (CONDITION ? $N : NaN)
        const std::size_t dollar = element.find(" $", colon);
        c.condition = element.substr(colon + 2, dollar - colon - 1);
        c.y = std::stoi(element.substr(dollar + 2));
      } else if (std::isdigit(static_cast<unsigned char>(element[colon + 1])) != 0) {
        c.y = std::stoi(element.substr(colon + 1));
      }
      const std::size_t title = element.find(" title '");
      if (title != std::string::npos) c.title = element.substr(title + 8, element.find('\'', title + 8) - title - 8);
      c.style = after(element, "linecolor rgb ") + " " + after(element, " pointtype ") + " " + after(element, " dashtype ");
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

  // Draws `text` from a file of the given name, with `options` before it
  // and into `picture`.
  void draw_csv(const std::string& text, const std::string& name = "study.csv",
                const std::vector<std::string>& options = {}, const std::string& picture = "study.png") {
    TESTKIT_NEEDS_POSIX();
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::create_directory(dir / "kept");
    const auto gnuplot = dir / "bin" / "gnuplot";
    std::ofstream(gnuplot) << "#!/bin/sh\ncp plot.gp *.tsv '" << (dir / "kept").string()
                           << "' && for f in plot.png plot.svg plot.pdf; do printf picture > $f; done\n";
    std::filesystem::permissions(gnuplot, std::filesystem::perms::owner_all);
    csv = split(text, '\n');
    std::ofstream(dir / name, std::ios::binary) << text;
    std::vector<std::string> arguments = options;
    arguments.push_back(name);
    arguments.push_back(picture);
    const auto result = run_with_environment(RECOUT_PLOT, arguments,
                                             {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin",
                                              "TMPDIR=" + dir.path().string()},
                                             "", dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    script = read_file(dir / "kept" / "plot.gp");
    curves = curves_of(script);
  }

  // Draws the report of other data that a study writes with `arguments`
  // and CON, from the file other.txt, as a user would save what the console
  // shows.
  void draw_other(const char* tool, std::vector<std::string> arguments) {
    arguments.push_back("CON");
    const auto report = testkit::run(tool, arguments);
    ASSERT_EQ(report.status, 0) << report.err;
    std::string text;
    for (const std::string& line : split(report.out, '\n')) text += line + "\n";
    draw_csv(text, "other.txt");
  }

  std::vector<table> data(const std::string& file) const { return blocks_of(read_file(dir / "kept" / file)); }

  // The text of the string expression after `word` (from `from` on): its
  // quoted pieces, lines joined by blanks, each doubled quote one.
  std::string text_after(const std::string& word, std::size_t from = 0) const {
    std::size_t at = script.find(word, from);
    if (at == std::string::npos) return "(none)";
    at += word.size();
    std::string text;
    while (at < script.size() && script[at] == '\'') {
      std::size_t k = at + 1;
      for (; k < script.size(); ++k) {
        if (script[k] == '\'' && k + 1 < script.size() && script[k + 1] == '\'') {
          text += '\'';
          ++k;
        } else if (script[k] == '\'') {
          break;
        } else {
          text += script[k];
        }
      }
      at = k + 1;
      if (script.compare(at, 6, ".\"\\n\".") != 0) break;
      text += ' ';
      at += 6;
    }
    return text;
  }

  std::vector<std::string> lines_of() const { return split(script, '\n'); }

  // The number after `word` in the script, or NaN.
  double setting(const std::string& word, std::size_t from = 0) const {
    const std::size_t at = script.find(word, from);
    return at == std::string::npos ? std::nan("") : std::strtod(script.c_str() + at + word.size(), nullptr);
  }

  // No two curves that the legend names share a style.
  void expect_distinct_styles() const {
    std::map<std::string, std::string> styles;
    for (const curve& c : curves) {
      if (c.title.empty()) continue;
      // A step keeps its style in the panels of both quantities.
      const std::string key = c.style;
      const auto [at, added] = styles.emplace(key, c.title);
      EXPECT_TRUE(added || at->second == c.title) << c.title << " and " << at->second << " share " << key;
    }
  }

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
// own column, against the time (transient4's row number times its rows'
// spacing, 15 passes of 5e-5 s); the program named in the title, t1
// marked, and the zeros of I and U on one line.
TEST_F(KeptScript, AReportsCurvesDrawItsOwnColumns) {
  for (const char* program : {TRANSIENT1, TRANSIENT2, TRANSIENT3, TRANSIENT4}) {
    SCOPED_TRACE(program);
    const auto records = testkit::report_in_file(program);
    draw_csv(report_text(records), "report.txt");
    if (IsSkipped()) return;
    const std::string name = testkit::program_name(program);
    EXPECT_NE(script.find("set title '" + name + ": "), std::string::npos) << script;
    EXPECT_NE(script.find("set arrow from 0.00999999978, graph 0 to 0.00999999978, graph 1"), std::string::npos)
        << script;
    EXPECT_NE(script.find("'t1 = 0.01 s: the source is switched off'"), std::string::npos) << script;
    const auto printed = printed_rows(records);
    const auto blocks = data("data.tsv");
    ASSERT_EQ(blocks.size(), 1U);
    const auto& rows = blocks[0];
    ASSERT_EQ(rows.size(), printed.size());
    const bool voltage_rows = printed[0].size() == 1;
    // The column of the printed row that a title names.
    const std::map<std::string, int> column_of =
        voltage_rows ? std::map<std::string, int>{{"U, V", 0}} : std::map<std::string, int>{{"I(t), A", 1}, {"U(t), V", 2}};
    ASSERT_EQ(curves.size(), column_of.size()) << script;
    for (const curve& c : curves) {
      SCOPED_TRACE(c.title);
      ASSERT_EQ(column_of.count(c.title), 1U);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const double x = number(rows[r][static_cast<std::size_t>(c.x - 1)]) * c.x_scale;
        EXPECT_NEAR(x, voltage_rows ? static_cast<double>(r + 1) * 15 * 5e-5 : printed[r][0], 1e-9);
        const double printed_y = printed[r][static_cast<std::size_t>(column_of.at(c.title))];
        EXPECT_NEAR(number(rows[r][static_cast<std::size_t>(c.y - 1)]), printed_y, 1e-6 * std::fabs(printed_y));
      }
    }
    expect_distinct_styles();
    if (voltage_rows) continue;
    // Zero at one height on both axes, every value inside its axis.
    const double i_low = setting("set yrange [");
    const double i_high = setting(":", script.find("set yrange ["));
    const double u_low = setting("set y2range [");
    const double u_high = setting(":", script.find("set y2range ["));
    EXPECT_NEAR(i_low / (i_high - i_low), u_low / (u_high - u_low), 1e-6);
    for (const auto& row : printed) {
      EXPECT_TRUE(row[1] >= i_low && row[1] <= i_high) << row[1];
      EXPECT_TRUE(row[2] >= u_low && row[2] <= u_high) << row[2];
    }
    EXPECT_EQ(script.find("lag") != std::string::npos, name == "transient2")
        << "transient2's times lag its states, and the picture says so";
  }
}

// A report of other data than the program's own (a study's --report at
// another step): named after its file, t1 marked where its second table
// starts, or nowhere where it has one table; transient4's rows against the
// row number, since their time is not known.
TEST_F(KeptScript, AReportOfOtherDataIsNamedAfterItsFile) {
  if (std::string(TRANSIENT_STUDY).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
  for (const char* n : {"2", "3", "4"}) {
    SCOPED_TRACE(n);
    TESTKIT_NEEDS_POSIX();
    draw_other(TRANSIENT_STUDY, {n, "--report", "2.5e-5"});
    if (IsSkipped()) return;
    EXPECT_NE(script.find("set title 'other.txt: "), std::string::npos) << script;
    const bool two_tables = std::string(n) == "2";
    EXPECT_EQ(script.find("set arrow from 0.01") != std::string::npos, two_tables) << script;
    if (std::string(n) == "4") {
      EXPECT_NE(script.find("set xlabel 'row ("), std::string::npos) << script;
    }
  }
}

// A heat report's five heats, each a point in a style of its own on an axis
// that holds them and the exact heat (not from zero), labelled with its
// value and its error against the exact heat.
TEST_F(KeptScript, AHeatReportsPointsAreTheHeatsBesideTheExactHeat) {
  const auto records = testkit::report_in_file(HEATQUAD2);
  draw_csv(report_text(records), "report.txt");
  if (IsSkipped()) return;
  const auto rows = data("data.tsv");
  ASSERT_EQ(rows.size(), 1U);
  ASSERT_EQ(rows[0].size(), 5U);
  std::vector<double> heats;
  for (std::size_t k = 0; k < 5; ++k) {
    // The record: the label, then the heat in 15 columns and the integral.
    std::istringstream in(records[k + 1].substr(28));
    double heat = 0;
    double integral = 0;
    in >> heat >> integral;
    heats.push_back(heat);
    EXPECT_NEAR(number(rows[0][k][1]), heat, 1e-6 * heat) << k;
    EXPECT_NEAR(number(rows[0][k][2]), integral, 1e-6 * integral) << k;
  }
  int points = 0;
  for (const curve& c : curves) {
    if (c.row < 0) continue;
    EXPECT_EQ(c.y, 2) << "the heat, not the integral";
    EXPECT_EQ(c.row, points++) << "one point per rule, in order";
  }
  EXPECT_EQ(points, 5);
  std::set<std::string> styles;
  for (const curve& c : curves) {
    if (c.row >= 0) styles.insert(c.style);
  }
  EXPECT_EQ(styles.size(), 5U) << "no two rules alike";
  EXPECT_EQ(text_after("set label 3 "), "heat Q, J");
  // heatquad2's exact heat, from the study's exact integral; the axis holds
  // it and every heat, and does not start at zero.
  if (std::string(HEATQUAD_STUDY).empty()) GTEST_SKIP() << "the exact heat needs the study tools' Boost";
  EXPECT_NE(script.find("set title 'heatquad2: the heat of the five quadrature rules, beside the exact heat'"),
            std::string::npos)
      << script;
  const auto study = testkit::run(HEATQUAD_STUDY, {"2"});
  const double exact = std::strtod(study.out.c_str() + study.out.find("exact heat") + 10, nullptr);
  const double at = setting("set arrow from graph 0, first ");
  EXPECT_NEAR(at / exact, 1, 1e-8) << script;
  const double low = setting("set yrange [");
  const double high = setting(":", script.find("set yrange ["));
  EXPECT_GT(low, 0);
  for (const double h : heats) EXPECT_TRUE(h > low && h < high) << h;
  EXPECT_TRUE(exact > low && exact < high);
  EXPECT_NE(script.find("100 * ($2 - " + std::string(script.substr(script.find("first ") + 6, 10))), std::string::npos)
      << "each label's error against the exact heat";
}

// A heat report of other data has no exact heat, and says so.
TEST_F(KeptScript, AHeatReportOfOtherDataSaysNoExactHeatIsKnown) {
  if (std::string(HEATQUAD_STUDY).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
  TESTKIT_NEEDS_POSIX();
  draw_other(HEATQUAD_STUDY, {"2", "--report", "200"});
  if (IsSkipped()) return;
  EXPECT_NE(script.find("set title 'other.txt: the heat of the five quadrature rules'"), std::string::npos) << script;
  EXPECT_NE(script.find("'no exact heat is known for these data'"), std::string::npos) << script;
  EXPECT_EQ(script.find("set arrow from graph 0, first"), std::string::npos) << script;
}

// A transient study in four panels: the error of I and of U against time at
// each step, from the columns of each quantity and its exact value, t1
// marked; the worst errors against the step from errors.tsv; every curve
// told apart, and a step alike in both of its panels.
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
  EXPECT_NE(script.find("set multiplot title 'transient-study, transient1: "), std::string::npos);
  const double t1 = 0.01F;
  int checked = 0;
  for (const curve& c : curves) {
    SCOPED_TRACE(c.title);
    if (c.file == "data.tsv") {
      ASSERT_GE(c.index, 0);
      ASSERT_EQ(c.condition, "abs");
      // Panel 1 draws I (column 3, its exact value 5), panel 4 U (4 and 6).
      ASSERT_TRUE(c.panel == 1 || c.panel == 4) << c.panel;
      EXPECT_EQ(c.y, c.panel == 1 ? 3 : 4);
      EXPECT_EQ(c.y_exact, c.y + 2);
      const auto& block = rows[static_cast<std::size_t>(c.index)];
      const auto& printed = steps[static_cast<std::size_t>(c.index)];
      ASSERT_EQ(block.size(), printed.size());
      for (std::size_t r = 0; r < block.size(); ++r) {
        EXPECT_NEAR(number(block[r][static_cast<std::size_t>(c.x - 1)]), printed[r][3], 1e-9);
        EXPECT_NEAR(number(block[r][static_cast<std::size_t>(c.y - 1)]), printed[r][c.panel == 1 ? 4 : 5], 1e-6);
        EXPECT_NEAR(number(block[r][static_cast<std::size_t>(c.y_exact - 1)]), printed[r][c.panel == 1 ? 6 : 7], 1e-6);
      }
      ++checked;
    } else if (c.file == "errors.tsv") {
      // Panel 2 the worst error of I, panel 5 of U.
      ASSERT_TRUE(c.panel == 2 || c.panel == 5) << c.panel;
      const bool current = c.panel == 2;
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
  EXPECT_EQ(checked, 2 * 5 + 2 * 2) << "I and U at each step, the worst errors before and after t1 of each";
  // t1 marked in both left panels, and the units of each quantity apart.
  const std::vector<std::string> lines = split(script, '\n');
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("set arrow 1 from 0.00999999978,", 0) == 0; }),
            2);
  std::set<std::string> ylabels;
  for (std::size_t at = 0; (at = script.find("\nset label 3 ", at)) != std::string::npos; ++at) {
    ylabels.insert(text_after("set label 3 ", at));
  }
  EXPECT_EQ(ylabels, (std::set<std::string>{"|I|, A", "|U|, V", "|I - I exact|, A", "|U - U exact|, V",
                                            "worst |I - I exact|, A", "worst |U - U exact|, V"}));
  EXPECT_EQ(script.find("A or V"), std::string::npos);
  expect_distinct_styles();
}

// A heat study's errors that logarithmic axes cannot show are counted in
// the legend by what they are: of zero, or below a double's range (which
// the tools print as it is, from their extended type), in either language.
TEST_F(KeptScript, AHeatStudyCountsTheErrorsItCannotDrawByWhatTheyAre) {
  const std::string text =
      "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n"
      "left,4,1,1,0.25,0.25,,full,no,0,ideal,heatquad2\nleft,8,1,1,0.125,0.125,1,full,no,0,ideal,heatquad2\n"
      "right,4,1,1,0.0e+00,0,,full,no,0,ideal,heatquad2\nright,8,1,1,-1.8e-357,0,,full,no,0,ideal,heatquad2\n"
      "central,4,1,1,4.9e-324,0,,full,no,0,ideal,heatquad2\n";
  struct lang_case {
    std::vector<std::string> options;
    const char* zero;
    const char* below;
  };
  for (const lang_case& c :
       {lang_case{{}, "title '(1 error of zero not drawn: logarithmic axes have no zero)'",
                  "title '(2 errors below a double''s range not drawn: the picture is drawn in doubles)'"},
        lang_case{{"--lang", "ru"}, "title '(1 нулевая погрешность не показана: на логарифмической оси нет нуля)'",
                  "title '(2 погрешности ниже диапазона double не показаны: рисунок строится в double)'"}}) {
    draw_csv(text, "study.csv", c.options);
    if (IsSkipped()) return;
    EXPECT_NE(script.find(c.zero), std::string::npos) << script;
    EXPECT_NE(script.find(c.below), std::string::npos) << script;
  }
}

// The left panels draw the first step and the four finest wherever the list
// puts them, and say how many they left out: each curve makes gnuplot read
// the data once, so the drawing takes time in proportion to the input, and
// the legend stays readable.
TEST_F(KeptScript, AStudyOfManyStepsDrawsTheFirstAndTheFinest) {
  std::string text = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program\n";
  for (int k = 0; k < 40; ++k) {
    char step[32];
    // 1e-4, then steps out of order: the finest are 37 to 40 ahead of 1e-4.
    std::snprintf(step, sizeof step, "%.17g", 1e-4 / ((k * 7) % 40 + 1));
    for (int r = 0; r < 3; ++r) {
      text += std::string(step) + ",1," + std::to_string(r + 1) + "," + std::to_string(r * 0.005) +
              ",1.5,2,1,2,stable,program,0.01,transient1\n";
    }
  }
  draw_csv(text);
  if (IsSkipped()) return;
  std::vector<int> drawn;
  for (const curve& c : curves) {
    if (c.file == "data.tsv" && c.panel == 1) drawn.push_back(c.index);
  }
  // k * 7 mod 40 is 39, 38, 37, 36 at k = 17, 34, 11, 28.
  EXPECT_EQ(drawn, (std::vector<int>{0, 11, 17, 28, 34})) << script;
  EXPECT_NE(script.find("title '(35 more steps not drawn)'"), std::string::npos) << script;
  expect_distinct_styles();
}

// The heat study: one line per rule with its own colour, point shape and
// dash; the counts at the floor and those whose loops missed a pass marked
// in their rule's colour; the legend naming the marks only where they are
// drawn; the unit of the integral on the y axis.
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
  std::map<int, std::string> colour_of_block;
  std::size_t floor_points = 0;
  std::size_t missed_points = 0;
  for (const curve& c : curves) {
    if (c.file != "data.tsv") continue;
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.x, 2);
    ASSERT_GE(c.index, 0) << "every curve draws one rule's block";
    const std::string colour = c.style.substr(0, c.style.find(' '));
    if (!c.title.empty()) colour_of_block[c.index] = colour;
    // The points a curve draws: its block's rows whose cells meet its
    // condition, each the |error| of the row of the CSV it came from.
    for (const auto& row : blocks[static_cast<std::size_t>(c.index)]) {
      const bool full = row[3] == "full";
      const bool floor = row[4] == "floor";
      const bool line = c.condition == "strcol(4) eq 'full' && strcol(5) eq '-' ? ";
      const bool floor_mark = c.condition == "strcol(4) eq 'full' && strcol(5) eq 'floor' ? ";
      const bool missed_mark = c.condition == "strcol(4) eq 'missed' ? ";
      ASSERT_TRUE(line || floor_mark || missed_mark) << c.condition;
      const bool chosen = line ? full && !floor : floor_mark ? full && floor : !full;
      if (!chosen) continue;
      floor_points += floor_mark;
      missed_points += missed_mark;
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
      if (line) {
        EXPECT_EQ(row[0], c.title);
      }
    }
  }
  // The marks in their rule's colour.
  for (const curve& c : curves) {
    if (c.file == "data.tsv" && c.title.empty()) {
      EXPECT_EQ(c.style.substr(0, c.style.find(' ')), colour_of_block.at(c.index)) << c.condition;
    }
  }
  EXPECT_EQ(colour_of_block.size(), 5U);
  EXPECT_EQ(missed_points, 5U) << "every rule at 300";
  EXPECT_EQ(floor_points, 2U) << "central at 800 and 1600";
  EXPECT_NE(script.find("title 'at the single-precision floor (the rule''s colour)'"), std::string::npos) << script;
  EXPECT_NE(script.find("title 'a loop missed or added a pass (the rule''s colour)'"), std::string::npos) << script;
  EXPECT_EQ(text_after("set label 3 "), "|error| of the integral, A²·s") << script;
  EXPECT_NE(script.find("set title 'heatquad-study, heatquad1: "), std::string::npos) << script;
  expect_distinct_styles();
  // A study without such counts lists neither mark.
  draw(HEATQUAD_STUDY, {"1", "--csv", "--subintervals", "100,200,400"});
  EXPECT_EQ(script.find("missed or added"), std::string::npos) << script;
  EXPECT_EQ(script.find("floor"), std::string::npos) << script;
}

// The reference slopes fall as the count grows, one for each order that a
// drawn rule reaches (first for the rectangles at the ends, second for the
// central rectangles and the trapezoids, fourth for Simpson's), each from
// the study's first count, where the list need not be in order, through
// half the geometric mean of its rules' errors there, so that it runs beside
// them; the x range holds every count.
TEST_F(KeptScript, TheHeatStudysReferencesFallFromItsFirstCount) {
  draw(HEATQUAD_STUDY, {"1", "--csv", "--subintervals", "400,100,1600"});
  if (IsSkipped()) return;
  std::map<std::string, double> at_first;
  for (std::size_t k = 1; k < csv.size(); ++k) {
    const auto f = split(csv[k], ',');
    if (number(f[1]) == 400) at_first[f[0]] = std::fabs(number(f[4]));
  }
  EXPECT_LT(setting("set xrange ["), 100);
  EXPECT_GT(setting(":", script.find("set xrange [")), 1600);
  EXPECT_NE(script.find("set xtics ('100' 100, '400' 400, '1600' 1600)"), std::string::npos)
      << "the study's own counts labelled, where they fit" << script;
  struct reference {
    const char* title;
    int order;
    std::vector<const char*> rules;
  };
  for (const reference& r : {reference{"first order (left, right)", -1, {"left", "right"}},
                             reference{"second order (central, trapezoid)", -2, {"central", "trapezoid"}},
                             reference{"fourth order (simpson)", -4, {"simpson"}}}) {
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
    double log_sum = 0;
    for (const char* rule : r.rules) log_sum += std::log(at_first.at(rule));
    EXPECT_NEAR(e0 / (std::exp(log_sum / static_cast<double>(r.rules.size())) / 2), 1, 1e-6);
  }
  // No line for an order that no drawn rule has.
  draw_csv(read_file(dir / "study.csv"), "study.csv", {"--rules", "simpson,left"});
  EXPECT_EQ(script.find("second order"), std::string::npos) << script;
  EXPECT_NE(script.find("title 'first order (left)'"), std::string::npos) << script;
  EXPECT_NE(script.find("title 'fourth order (simpson)'"), std::string::npos) << script;
}

// The frame every picture shares: the terminal of the output's format at
// the asked size (pixels, or centimetres for PDF) on an opaque white
// background, UTF-8 text drawn as written; the user's title; Russian texts
// with --lang ru.
struct frame_case {
  const char* what;
  std::vector<std::string> options;
  const char* picture;
  const char* terminal;
};

class Frame : public KeptScript, public testing::WithParamInterface<frame_case> {};

TEST_P(Frame, IsTheOutputsFormatAndSize) {
  const auto records = testkit::report_in_file(TRANSIENT3);
  draw_csv(report_text(records), "t3.txt", GetParam().options, GetParam().picture);
  if (IsSkipped()) return;
  EXPECT_EQ(script.rfind(GetParam().terminal, 0), 0U) << script;
  EXPECT_NE(script.find("noenhanced background rgb 'white'"), std::string::npos) << script;
  EXPECT_NE(script.find("set encoding utf8"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Frame,
    testing::Values(frame_case{"PngByDefault", {}, "t3.png", "set terminal pngcairo size 900,540 "},
                    frame_case{"SvgOfItsSize", {"--size", "1200x700"}, "t3.svg", "set terminal svg size 1200,700 fixed "},
                    frame_case{"PdfInCentimetres", {"--size=16x10"}, "t3.pdf", "set terminal pdfcairo size 16cm,10cm "},
                    frame_case{"PdfInInches", {"--size", "5x4in"}, "t3.PDF", "set terminal pdfcairo size 12.7cm,10.16cm "},
                    frame_case{"PdfByDefault", {}, "t3.pdf", "set terminal pdfcairo size 22.5cm,13.5cm "}),
    [](const testing::TestParamInfo<frame_case>& info) { return std::string(info.param.what); });

TEST_F(KeptScript, TakesATitleOfTheUsersOwnAndRussianTexts) {
  const auto records = testkit::report_in_file(TRANSIENT3);
  draw_csv(report_text(records), "t3.txt", {"--title", "Lecture 5: it's the transient", "--lang", "ru"});
  if (IsSkipped()) return;
  EXPECT_NE(script.find("set title 'Lecture 5: it''s the transient'"), std::string::npos) << script;
  EXPECT_NE(script.find("set xlabel 'время t, с'"), std::string::npos) << script;
  EXPECT_NE(script.find("'t1 = 0.01 с: источник отключён'"), std::string::npos) << script;
  EXPECT_EQ(script.find("coil current"), std::string::npos) << script;
}

}  // namespace

namespace {

// A transient study of the tool's own form, small enough to read: two
// stable steps, one above the limit that stays within the bound, and an
// unstable one with its departure; the limit in a last column.
// With `with_bounds`, the study's bounds of |I| and |U| follow.
std::string lecture_csv(bool with_limit, bool with_bounds = false) {
  const std::string header = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program";
  std::string text = header + (with_limit ? ",h_limit" : "") + (with_bounds ? ",i_bound,u_bound\n" : "\n");
  const std::string limit =
      std::string(with_limit ? ",0.00012850000000000001" : "") + (with_bounds ? ",151.58091216101434,2215.250629777152" : "");
  auto line = [&](const char* step, const char* row, double t, double i, double u, double ie, double ue, const char* state) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%.17g,%.17g,%.17g,%.17g,%.17g", t, i, u, ie, ue);
    text += std::string(step) + ",1," + row + "," + numbers + "," + state + ",program,0.0099999997764825821,transient3" +
            limit + "\n";
  };
  for (const char* step : {"0.00019999999494757503", "0.00013000000035390258", "9.9999997473787516e-05", "4.9999998736893758e-05"}) {
    const bool unstable = std::string(step) == "0.00019999999494757503";
    for (int r = 0; r < 11; ++r) {
      const double t = 0.002 * r;
      if (unstable && r > 1) break;
      const double grow = unstable ? std::pow(30.0, r) : 1.01;
      line(step, std::to_string(r + 1).c_str(), t, 0.1 * grow + 0.001 * r, 2 * grow + 0.01, 0.1, 2, unstable ? "unstable" : "stable");
    }
    if (unstable) line(step, "", 0.0026, -242.8, 978.7, -0.05, 0.16, "unstable");
  }
  return text;
}

// The text of every "set label N '...'" of the legend, in the script.
std::vector<std::string> legend_texts(const std::string& script) {
  std::vector<std::string> out;
  for (const std::string& line : split(script, '\n')) {
    if (line.rfind("set label 2", 0) != 0 || line.find(" left front") == std::string::npos) continue;
    std::string text;
    bool inside = false;
    for (std::size_t k = line.find('\''); k < line.size(); ++k) {
      if (line[k] == '\'') {
        if (inside && k + 1 < line.size() && line[k + 1] == '\'') {
          text += '\'';
          ++k;
          continue;
        }
        inside = !inside;
        if (!inside && line.compare(k + 1, 6, ".\"\\n\".") == 0) {
          text += ' ';
          k += 6;
        }
        continue;
      }
      if (inside) text += line[k];
    }
    out.push_back(text);
  }
  return out;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// The state panels: the exact response, every unstable step up to where it
// left the bound with its departure marked, the largest stable step within
// the limit, the step above the limit that stayed within the bound named as
// such, and the study's bound; the limit drawn and labelled in the panels of
// the step, apart from the unstable step's mark.
TEST_F(KeptScript, TheTransientStudyDrawsTheBlowUpAndTheLimit) {
  draw_csv(lecture_csv(true, true));
  if (IsSkipped()) return;
  const auto states = data("states.tsv");
  // The unstable step (its two rows and the departure), the step above the
  // limit, the largest stable step below it.
  ASSERT_EQ(states.size(), 3U) << read_file(dir / "kept" / "states.tsv");
  ASSERT_EQ(states[0].size(), 3U);
  EXPECT_NEAR(number(states[0][2][0]), 0.0026, 1e-12) << "the unstable step's curve runs to its departure";
  EXPECT_NEAR(number(states[0][2][1]), 242.8, 1e-9);
  const auto departures = data("departures.tsv");
  ASSERT_EQ(departures.size(), 1U);
  ASSERT_EQ(departures[0].size(), 1U);
  EXPECT_NEAR(number(departures[0][0][2]), 978.7, 1e-9);
  std::vector<std::string> legend = legend_texts(script);
  EXPECT_TRUE(has(legend, "h = 2.0e-04 s: unstable")) << script;
  EXPECT_TRUE(has(legend, "h = 1.3e-04 s: above h*, within the bound")) << script;
  EXPECT_TRUE(has(legend, "h = 1.0e-04 s"));
  EXPECT_TRUE(has(legend, "left the bound"));
  EXPECT_TRUE(has(legend, "bound: 1000 × the exact peak")) << script;
  EXPECT_TRUE(has(legend, "(the errors leave out 1 unstable step)")) << script;
  // The bound: the study's own, of |I| and of |U|.
  EXPECT_NE(script.find("\nplot 'exact.tsv'"), std::string::npos);
  EXPECT_NE(script.find(", 151.580912 with lines dashtype 4"), std::string::npos) << script;
  EXPECT_NE(script.find(", 2215.25063 with lines dashtype 4"), std::string::npos) << script;
  // h* in both panels of the step, a solid line apart from the unstable
  // step's dotted one, labelled to the study's four digits above the upper
  // panel, whose axis of steps the lower one shares.
  const std::vector<std::string> lines = lines_of();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("set label 2 'h* = 1.285e-04 s' at 0.0001285, graph 1 ", 0) == 0; }),
            1)
      << script;
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = script.find(text, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(count("from 0.0001285, graph 0 to 0.0001285, graph 1 nohead dashtype 1"), 2U) << script;
  EXPECT_EQ(count("from 0.000199999995, graph 0 to 0.000199999995, graph 1 nohead dashtype 3"), 2U) << script;
  // A CSV without the study's bounds: the bound of the rows' exact peak,
  // 1000 times the largest exact |I| and |U| of the rows, named as such.
  draw_csv(lecture_csv(true));
  legend = legend_texts(script);
  EXPECT_TRUE(has(legend, "bound ≈ 1000 × the rows' exact peak (the CSV does not give the study's)")) << script;
  EXPECT_NE(script.find(", 100 with lines dashtype 4"), std::string::npos) << script;
  EXPECT_NE(script.find(", 2000 with lines dashtype 4"), std::string::npos) << script;
  // An older CSV without the limit draws none, and no step is named above
  // it.
  draw_csv(lecture_csv(false));
  EXPECT_EQ(script.find("h*"), std::string::npos) << script;
}

// A study with no stable step to give errors, or none with an error above
// zero, still holds the blow-up: its state panels are the picture, with
// the unstable steps up to their departures, the largest stable step where
// there is one, the exact response and the bound; the error panels are
// left out, and the legend says why and names h*, which only they drew.
struct state_alone_case {
  const char* what;
  std::vector<std::string> options;
  std::size_t steps_drawn;  // the blocks of states.tsv
  const char* unstable_title;
  const char* why;
  const char* limit;
};

class StateAlone : public KeptScript, public testing::WithParamInterface<state_alone_case> {};

TEST_P(StateAlone, DrawsTheStatePanelsOnly) {
  const state_alone_case& c = GetParam();
  draw_csv(lecture_csv(true, true), "study.csv", c.options);
  if (IsSkipped()) return;
  const auto states = data("states.tsv");
  ASSERT_EQ(states.size(), c.steps_drawn) << read_file(dir / "kept" / "states.tsv");
  ASSERT_EQ(states[0].size(), 3U) << "the unstable step's two rows and its departure";
  EXPECT_NEAR(number(states[0][2][1]), 242.8, 1e-9);
  ASSERT_EQ(data("departures.tsv").size(), 1U);
  const std::vector<std::string> lines = lines_of();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("plot 'exact.tsv'", 0) == 0; }), 2)
      << script;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("plot", 0) == 0; }), 2)
      << "no panel but the state's: " << script;
  EXPECT_EQ(script.find("'data.tsv'"), std::string::npos) << script;
  EXPECT_EQ(script.find("'errors.tsv'"), std::string::npos) << script;
  EXPECT_NE(script.find(", 151.580912 with lines dashtype 4"), std::string::npos) << script;
  EXPECT_NE(script.find(", 2215.25063 with lines dashtype 4"), std::string::npos) << script;
  const std::vector<std::string> legend = legend_texts(script);
  EXPECT_TRUE(has(legend, c.unstable_title)) << script;
  EXPECT_TRUE(has(legend, c.why)) << script;
  EXPECT_TRUE(has(legend, c.limit)) << script;
  // Nothing that only the error panels drew: t1's mark, the count of the
  // unstable steps that they leave out.
  for (const std::string& text : legend) {
    EXPECT_EQ(text.find("t1 = "), std::string::npos) << text;
    EXPECT_EQ(text.find("(the errors leave out"), std::string::npos) << text;
    EXPECT_EQ(text.find("(погрешности без"), std::string::npos) << text;
  }
  EXPECT_EQ(script.find("set arrow 1 "), std::string::npos) << script;
  EXPECT_EQ(script.find("worst |"), std::string::npos) << script;
  EXPECT_EQ(script.find("наибольшая |"), std::string::npos) << script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateAlone,
    testing::Values(
        state_alone_case{"UnstableAlone", {"--steps", "2e-4"}, 1, "h = 2e-04 s: unstable",
                         "(no stable step: the errors need one)", "(stability limit h* = 1.285e-04 s)"},
        state_alone_case{"UnstableAloneInRussian", {"--lang", "ru", "--steps", "2e-4"}, 1, "h = 2e-04 с: неустойчив",
                         "(нет устойчивого шага: без него нет погрешностей)", "(предел устойчивости h* = 1.285e-04 с)"}),
    [](const testing::TestParamInfo<state_alone_case>& info) { return std::string(info.param.what); });

// Stable steps whose errors are all zero give the error panels nothing,
// though the largest of them is drawn in the state panels beside the
// unstable one.
TEST_F(KeptScript, StableStepsOfZeroErrorLeaveTheStateAlone) {
  const std::string header = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program,h_limit\n";
  draw_csv(header +
           "0.0002,1,1,0,0.1,2,0.1,2,unstable,program,0.01,transient3,0.0001285\n"
           "0.0002,1,2,0.002,3,60,0.1,2,unstable,program,0.01,transient3,0.0001285\n"
           "0.0002,1,,0.0026,-242.8,978.7,-0.05,0.16,unstable,program,0.01,transient3,0.0001285\n"
           "0.0001,1,1,0,0.1,2,0.1,2,stable,program,0.01,transient3,0.0001285\n"
           "0.0001,1,2,0.002,0.1,2,0.1,2,stable,program,0.01,transient3,0.0001285\n");
  if (IsSkipped()) return;
  ASSERT_EQ(data("states.tsv").size(), 2U) << read_file(dir / "kept" / "states.tsv");
  const std::vector<std::string> legend = legend_texts(script);
  EXPECT_TRUE(has(legend, "h = 1e-04 s")) << script;
  EXPECT_TRUE(has(legend, "(no stable step has an error above zero: no errors drawn)")) << script;
  // The stable step is drawn where it can be, and no count of the error
  // panels' steps says otherwise.
  for (const std::string& text : legend) EXPECT_EQ(text.find("not drawn)"), std::string::npos) << text;
  EXPECT_EQ(script.find("'data.tsv'"), std::string::npos) << script;
}

// The real study of a step above the limit alone, and of two such steps.
TEST_F(KeptScript, TheStudyOfUnstableStepsAloneIsDrawn) {
  for (const char* steps : {"4e-4", "4e-4,8e-4"}) {
    draw(TRANSIENT_STUDY, {"1", "--steps", steps, "--csv"});
    if (IsSkipped()) return;
    EXPECT_EQ(data("states.tsv").size(), std::string(steps).size() > 4 ? 2U : 1U) << steps;
    EXPECT_EQ(script.find("'errors.tsv'"), std::string::npos) << script;
    EXPECT_TRUE(has(legend_texts(script), "(no stable step: the errors need one)")) << script;
  }
}

// Without a stable step the exact response is known only at the unstable
// steps' rows and their departures: it runs on to the departure, so that a
// step that departs after one printed row still has an exact response drawn.
TEST_F(KeptScript, TheExactResponseOfUnstableStepsAloneRunsToTheirDeparture) {
  draw(TRANSIENT_STUDY, {"4", "--steps", "1e-3", "--csv"});
  if (IsSkipped()) return;
  const auto exact = data("exact.tsv");
  ASSERT_EQ(exact.size(), 1U) << read_file(dir / "kept" / "exact.tsv");
  ASSERT_EQ(exact[0].size(), 2U) << read_file(dir / "kept" / "exact.tsv");
  EXPECT_NEAR(number(exact[0][1][0]), 0.002, 1e-9) << "the departure's time";
  EXPECT_NEAR(number(exact[0][1][1]), 0.0753061463, 1e-9) << "the departure's exact |I|";
  EXPECT_NEAR(number(exact[0][1][2]), 3.73106191, 1e-7) << "the departure's exact |U|";
}

// The steps of one legend in one format, with the digits the finest needs.
// The rule's reference slope runs beside the steps within the stability
// limit, where an order is formed: through half the worst error of the
// largest of them, never through a step above the limit, whose error
// follows no power of the step; where no step lies within the limit there
// is no reference, nor a legend entry of one.
TEST_F(KeptScript, TheTransientReferenceRunsBesideTheStepsWithinTheLimit) {
  draw_csv(lecture_csv(true, true));
  if (IsSkipped()) return;
  const std::vector<std::string> references = [&] {
    std::vector<std::string> out;
    for (const std::string& line : lines_of()) {
      for (const std::string& element : elements_of(line)) {
        if (element.find(" * (x / ") != std::string::npos) out.push_back(element);
      }
    }
    return out;
  }();
  ASSERT_EQ(references.size(), 2U) << script;
  for (const std::string& r : references) {
    EXPECT_NE(r.find(" * (x / 9.99999975e-05) ** (1) "), std::string::npos) << "through the step 1e-4: " << r;
  }
  draw_csv(lecture_csv(true, true), "study.csv", {"--steps", "1.3e-4"});
  EXPECT_EQ(script.find(" * (x / "), std::string::npos) << script;
  EXPECT_FALSE(has(legend_texts(script), "first order")) << script;
}

// gnuplot's SVG terminal draws arrows one after another as one path while
// their colour, width and line type stay, in the first one's dash: the
// legend's samples of the bound and t1, or of the three reference slopes,
// came out alike. Each sample in a row of them is of a line type of its
// own.
TEST_F(KeptScript, DrawsEachLegendSampleInADashOfItsOwn) {
  for (const bool heat : {false, true}) {
    if (heat) {
      draw_csv("rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n"
               "left,100,1,1,1e-7,1,,full,no,0,program,heatquad1\nleft,200,1,1,5e-8,1,,full,no,0,program,heatquad1\n"
               "central,100,1,1,1e-8,1,,full,no,0,program,heatquad1\ncentral,200,1,1,2.5e-9,1,,full,no,0,program,heatquad1\n"
               "simpson,100,1,1,1e-9,1,,full,no,0,program,heatquad1\nsimpson,200,1,1,6.25e-11,1,,full,no,0,program,heatquad1\n",
               "study.csv", {}, "study.svg");
    } else {
      draw_csv(lecture_csv(true, true), "study.csv", {}, "study.svg");
    }
    if (IsSkipped()) return;
    std::size_t samples = 0;
    std::string before;
    for (const std::string& line : lines_of()) {
      if (line.rfind("set arrow 1", 0) != 0 || line.find(" nohead front ") == std::string::npos) {
        if (line.rfind("set arrow", 0) == 0 || line.rfind("plot ", 0) == 0) before.clear();
        continue;
      }
      const std::string words = line.substr(line.find(" nohead front ") + 14);
      auto word = [](const std::string& w, const char* name) { return after(" " + w, std::string(" ") + name + " "); };
      if (!before.empty() && word(words, "linecolor rgb") == word(before, "linecolor rgb") &&
          word(words, "linewidth") == word(before, "linewidth") && word(words, "dashtype") != word(before, "dashtype")) {
        ++samples;
        EXPECT_NE(word(words, "linetype"), word(before, "linetype")) << before << "\n" << words;
      }
      before = words;
    }
    EXPECT_GE(samples, heat ? 2U : 1U) << script;
  }
}

// Many unstable steps take no style of the right panels' curves: a step
// drawn like the worst error before t1 read as that curve's meaning.
TEST_F(KeptScript, GivesNoStepTheStyleOfTheWorstErrors) {
  // The last: more than five stable steps, the largest of them neither the
  // first nor among the finest, in both arithmetics.
  for (const auto& [steps, arithmetic] : {std::pair{"1e-3,9e-4,8e-4,7e-4,6e-4,5e-4,4e-4,3e-4,2e-4,1e-4", "program"},
                                          std::pair{"1e-3,9e-4,8e-4,7e-4,6e-4,5e-4,4e-4,3e-4,2e-4,1e-4", "both"},
                                          std::pair{"1e-5,2e-4,1e-4,5e-5,2.5e-5,1.25e-5,6e-6,3e-6,1.5e-6", "both"}}) {
    SCOPED_TRACE(std::string(steps) + " " + arithmetic);
    draw(TRANSIENT_STUDY, {"1", "--steps", steps, "--csv", "--arithmetic", arithmetic});
    if (IsSkipped()) return;
    std::set<std::string> worst, drawn_steps;
    for (const curve& c : curves) {
      if (c.title.empty()) continue;
      (c.file == "errors.tsv" ? worst : drawn_steps).insert(c.style);
    }
    ASSERT_FALSE(worst.empty()) << script;
    ASSERT_GE(drawn_steps.size(), 4U) << script;
    for (const std::string& style : drawn_steps) EXPECT_EQ(worst.count(style), 0U) << style << "\n" << script;
    expect_distinct_styles();
  }
}

TEST_F(KeptScript, WritesTheStepsOfALegendAlike) {
  draw(TRANSIENT_STUDY, {"1", "--csv", "--steps", "2e-4,8e-5,1.25e-5"});
  if (IsSkipped()) return;
  const std::vector<std::string> legend = legend_texts(script);
  for (const char* step : {"h = 2.00e-04 s", "h = 8.00e-05 s", "h = 1.25e-05 s"}) EXPECT_TRUE(has(legend, step)) << step << script;
}

// --steps, --rules and --arithmetic draw only what they name; what the data
// do not hold, or an option for data of another kind, is refused in one
// line with status 2.
TEST_F(KeptScript, DrawsOnlyTheChosenSeries) {
  draw_csv(lecture_csv(true), "study.csv", {"--steps", "1e-4,2e-4"});
  if (IsSkipped()) return;
  std::set<int> indices;
  for (const curve& c : curves) {
    if (c.file == "data.tsv") indices.insert(c.index);
  }
  EXPECT_EQ(indices, (std::set<int>{1})) << "the stable 1e-4 s; 2e-4 s is unstable" << script;
  EXPECT_EQ(data("data.tsv").size(), 2U);
  draw(HEATQUAD_STUDY, {"1", "--csv", "--arithmetic", "both"});
  draw_csv(read_file(dir / "study.csv"), "study.csv", {"--rules", "simpson", "--arithmetic", "ideal"});
  ASSERT_EQ(data("data.tsv").size(), 1U);
  EXPECT_EQ(data("data.tsv")[0][0][0], "simpson");
  EXPECT_EQ(data("data.tsv")[0][0][5], "ideal");
}

struct refusal_case {
  const char* what;
  std::vector<std::string> options;
  const char* input;  // "heat", "transient" or "report"
  const char* err;
};

class RefusesAChoice : public KeptScript, public testing::WithParamInterface<refusal_case> {};

TEST_P(RefusesAChoice, InOneLine) {
#ifdef _WIN32
  // Windows hands a program its arguments as wide text: a title there is
  // always Unicode, and bytes not UTF-8 cannot reach it.
  if (std::string(GetParam().what) == "ATitleThatIsNotUtf8") GTEST_SKIP() << "arguments are wide text on Windows";
#endif
  const std::string kind = GetParam().input;
  std::string text = kind == "transient" ? lecture_csv(true)
                     : kind == "heat"    ? "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,program\n"
                                           "left,100,1,1,1e-7,1,,full,no,0,program,heatquad1\n"
                                           "left,200,1,1,5e-8,1,,full,no,0,program,heatquad1\n"
                                         : report_text(testkit::report_in_file(TRANSIENT3));
  std::ofstream(dir / "in.txt", std::ios::binary) << text;
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back("in.txt");
  arguments.push_back("out.png");
  const auto result = testkit::run(RECOUT_PLOT, arguments, "", dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusesAChoice,
    testing::Values(
        refusal_case{"AStepNotInTheStudy", {"--steps", "3e-4"}, "transient", "recout-plot: --steps: the study has no step 0.0003 s\n"},
        refusal_case{"AStepNextToOneOfTheStudy", {"--steps", "1.0000001e-4"}, "transient",
                     "recout-plot: --steps: the study has no step 0.00010000001 s\n"},
        refusal_case{"AStepThatIsNoNumber", {"--steps", "1e-4,x"}, "transient",
                     "recout-plot: --steps 1e-4,x: x is not a step in seconds above zero\n"},
        refusal_case{"StepsOfAHeatStudy", {"--steps", "1e-4"}, "heat",
                     "recout-plot: --steps: only a transient study's picture draws steps\n"},
        refusal_case{"AnUnknownRule", {"--rules", "left,midpoint"}, "heat",
                     "recout-plot: --rules left,midpoint: midpoint is none of the rules left, right, central, trapezoid and simpson\n"},
        refusal_case{"ARuleNotInTheStudy", {"--rules", "simpson"}, "heat",
                     "recout-plot: --rules: the study has no error of the rule simpson to draw\n"},
        refusal_case{"RulesOfAReport", {"--rules", "left"}, "report", "recout-plot: --rules: only a heat study's picture draws rules\n"},
        refusal_case{"AnArithmeticNotInTheStudy", {"--arithmetic", "both"}, "heat",
                     "recout-plot: --arithmetic both: the study holds the program's arithmetic only\n"},
        refusal_case{"AnUnknownArithmetic", {"--arithmetic", "double"}, "heat",
                     "recout-plot: --arithmetic double: the arithmetics are program, ideal and both\n"},
        refusal_case{"AnArithmeticOfAReport", {"--arithmetic", "ideal"}, "report",
                     "recout-plot: --arithmetic: only a study's picture has an arithmetic to choose\n"},
        refusal_case{"AFontScaleBelowItsBound", {"--font-scale", "0.49"}, "report",
                     "recout-plot: --font-scale 0.49: the text's scale is a number from 0.5 to 4\n"},
        refusal_case{"AFontScaleAboveItsBound", {"--font-scale", "4.01"}, "report",
                     "recout-plot: --font-scale 4.01: the text's scale is a number from 0.5 to 4\n"},
        refusal_case{"ATitleWithANewline", {"--title", "a\nsystem 'touch x'"}, "report",
                     "recout-plot: --title a\\nsystem 'touch x': a title is one line of text, without control characters (newlines, tabs)\n"},
        refusal_case{"ATitleWithACarriageReturn", {"--title", "a\rb"}, "report",
                     "recout-plot: --title a\\rb: a title is one line of text, without control characters (newlines, tabs)\n"},
        refusal_case{"ATitleWithAControlCharacterOfTheUpperRange", {"--title", "a\xC2\x85" "b"}, "report",
                     "recout-plot: --title a\\u0085b: a title is one line of text, without control characters (newlines, tabs)\n"},
        refusal_case{"ATitleWithALineSeparator", {"--title", "a\xE2\x80\xA8" "b"}, "report",
                     "recout-plot: --title a\xE2\x80\xA8" "b: a title is one line of text, without control characters (newlines, tabs)\n"},
        refusal_case{"ATitleThatIsNotUtf8", {"--title", "caf\xE9"}, "report",
                     "recout-plot: --title caf\xE9: a title is text in UTF-8\n"},
        refusal_case{"AProblemForAStudy", {"--problem", "p.toml"}, "heat",
                     "recout-plot: --problem: only a heat report's picture takes a problem file\n"}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.what); });

// Text sized in proportion to the picture: 11 points at 540 pixels, 22 at
// 1080 (digits 20 pixels high and more), and in a PDF of 25 by 15 cm text
// of 12 points and more (pdfcairo draws two thirds of the size given);
// --font-scale multiplies it, up to what the picture can hold.
TEST_F(KeptScript, SizesTheTextInProportionToThePicture) {
  const std::string report = report_text(testkit::report_in_file(TRANSIENT3));
  struct size_case {
    std::vector<std::string> options;
    const char* picture;
    double points;
  };
  for (const size_case& c : {size_case{{}, "t.png", 11}, size_case{{"--size", "1920x1080"}, "t.png", 22},
                             size_case{{"--size", "600x400"}, "t.png", 11 * 360.0 / 540},
                             size_case{{"--size", "25x15"}, "t.pdf", 16.6 * 15 * 40 / 540},
                             size_case{{"--size", "1920x1080", "--font-scale", "0.5"}, "t.png", 11},
                             size_case{{"--font-scale", "1.5"}, "t.png", 16.5},
                             size_case{{"--font-scale", "0.5"}, "t.png", 5.5}}) {
    draw_csv(report, "t3.txt", c.options, c.picture);
    if (IsSkipped()) return;
    EXPECT_NEAR(setting("font 'sans,"), c.points, 0.06) << script.substr(0, 200);
  }
  // Text larger than the picture can hold with room for its plot is drawn
  // as large as it can: --font-scale 3 and 4 alike, larger than 1.5.
  draw_csv(report, "t3.txt", {"--font-scale", "4"});
  const double most = setting("font 'sans,");
  draw_csv(report, "t3.txt", {"--font-scale", "3"});
  EXPECT_NEAR(setting("font 'sans,"), most, 0.03 * most);
  EXPECT_GT(most, 16.5);
  EXPECT_LT(most, 33);
  // The plot keeps two lines and a half of the text's height at least.
  const double line = most / 11 * 1.3 * 15.6;
  const double top = setting("set tmargin at screen ");
  const double bottom = setting("set bmargin at screen ");
  EXPECT_GE((top - bottom) * 540, 2.5 * line * 0.99) << script.substr(0, 600);
}

// A title of every hostile kind stays one "set title" line whose text is
// the title: nothing of it ends the string or the command.
TEST_F(KeptScript, KeepsAHostileTitleOneString) {
  const std::string report = report_text(testkit::report_in_file(TRANSIENT3));
  for (const std::string title : {"it's \"quoted\"", "back\\slash\\", "a' ; system 'touch pwned' ; '", "@macro `touch pwned`",
                                   "''''", "кавычка ' и \\n"}) {
    SCOPED_TRACE(title);
    draw_csv(report, "t3.txt", {"--title", title});
    if (IsSkipped()) return;
    const std::vector<std::string> lines = split(script, '\n');
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("set title ", 0) == 0; }), 1);
    EXPECT_EQ(text_after("set title "), title);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  }
  // A report's name of any bytes reaches the script as text alone.
  draw_csv(report + "  1.0 2.0 3.0\r\n", "x' ; system 'touch pwned\r.txt");
  EXPECT_EQ(text_after("set title ").rfind("x' ; system 'touch pwned\\r.txt: ", 0), 0U) << script;
  for (const char c : script) {
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "a control character in the script";
  }
}

namespace {

// The code points of a text that is UTF-8 throughout, or nothing.
std::optional<std::vector<char32_t>> code_points(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const int follow = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                   : lead >= 0xF0 && lead <= 0xF4   ? 3
                                                                    : -1;
    if (follow < 0 || (follow > 0 && k + static_cast<std::size_t>(follow) >= text.size())) return std::nullopt;
    char32_t code = follow == 0 ? lead : lead & (0x3F >> follow);
    for (int j = 1; j <= follow; ++j) {
      const auto next = static_cast<unsigned char>(text[k + static_cast<std::size_t>(j)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    out.push_back(code);
    k += static_cast<std::size_t>(follow) + 1;
  }
  return out;
}

}  // namespace

// A report's name holds any bytes; the picture's text holds only what
// every format draws as a text on its line: UTF-8 (an SVG of other bytes is
// no XML), no control character of either range (the cairo terminals draw
// C1's glyph across the whole picture), no line or paragraph separator
// (the layout plans one line), no noncharacter, and no "]]>" (which gnuplot
// writes into an SVG as it stands, where XML text may not hold it).
TEST_F(KeptScript, GivesGnuplotOnlyTextThatEveryFormatDraws) {
  const std::string report = report_text(testkit::report_in_file(TRANSIENT3));
  const std::string name = "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d\xE9" "e\xEF\xBF\xBE" "f]]>g\xED\xA0\x80" "h\xF0\x9F\x93\x88.txt";
  for (const char* picture : {"t.svg", "t.png"}) {
    draw_csv(report + "  1.0 2.0 3.0\r\n", name, {}, picture);
    if (IsSkipped()) return;
    const std::optional<std::vector<char32_t>> codes = code_points(script);
    ASSERT_TRUE(codes) << "the script is not UTF-8";
    for (const char32_t c : *codes) {
      EXPECT_FALSE((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) << "a control character " << std::hex << +c;
      EXPECT_FALSE(c == 0x2028 || c == 0x2029) << "a line or paragraph separator";
      EXPECT_FALSE((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) << "a noncharacter " << std::hex << +c;
    }
    EXPECT_EQ(script.find("]]>"), std::string::npos);
    // The rest of the name as it was, its C1 control written out as a
    // message writes it, each other part that cannot be drawn a blank or
    // U+FFFD, and the chart emoji kept.
    const std::string title = text_after("set title ");
    for (const char* kept : {"a\\u0085b c d\xEF\xBF\xBD" "e\xEF\xBF\xBD" "f]]", "g\xEF\xBF\xBD", "h\xF0\x9F\x93\x88.txt: "}) {
      EXPECT_NE(title.find(kept), std::string::npos) << kept << " in " << title;
    }
  }
}

// The capacitor voltage's axis in Russian, and its U left out where every
// U is beyond its field; asterisks drawn as nothing false: a mark for each
// at the edge of the plot and the count in the legend.
TEST_F(KeptScript, DrawsValuesBeyondTheirFieldsAsNothingFalse) {
  const std::string report = report_text(testkit::report_in_file(TRANSIENT3));
  draw_csv(report, "t3.txt", {"--lang", "ru"});
  if (IsSkipped()) return;
  EXPECT_EQ(text_after("set label 4 "), "напряжение конденсатора U, В") << script;
  const std::string heading = "              t            I(t)             U(t)\r\n";
  draw_csv(heading + "   0.000000E+00    1.000000E+00 **********\r\n   1.000000E-03    1.960000E+01 **********\r\n"
                     "   2.000000E-03 **************** **********\r\n",
           "above.txt");
  EXPECT_EQ(script.find("set label 4 "), std::string::npos) << "no U to draw, no U axis" << script;
  EXPECT_NE(script.find("unset y2tics"), std::string::npos);
  const std::vector<std::string> legend = legend_texts(script);
  EXPECT_TRUE(has(legend, "I beyond its field's width (asterisks in the report): 1 value")) << script;
  EXPECT_TRUE(has(legend, "U beyond its field's width (asterisks in the report): 3 values")) << script;
  const auto marks = data("beyond_u.tsv");
  ASSERT_EQ(marks.size(), 1U);
  ASSERT_EQ(marks[0].size(), 3U);
  EXPECT_EQ(number(marks[0][0][0]), 0);
  const double low = setting("set yrange [");
  const double top = setting(":", script.find("set yrange ["));
  const auto i_marks = data("beyond_i.tsv");
  ASSERT_EQ(i_marks[0].size(), 1U);
  EXPECT_EQ(number(i_marks[0][0][0]), 0.002);
  EXPECT_EQ(number(i_marks[0][0][1]), top) << "at the top edge, where the last value drawn was above zero";
  // U's marks a mark's height inside the edge, so that both show where
  // both quantities are beyond.
  EXPECT_LT(number(marks[0][0][1]), top);
  EXPECT_GT(number(marks[0][0][1]), top - 0.15 * (top - low));
  // The legend's samples are the marks as drawn.
  EXPECT_NE(script.find("'' at screen"), std::string::npos);
  for (const std::string& line : lines_of()) {
    if (line.rfind("set label 10", 0) == 0 && line.find(" point ") != std::string::npos && line.find("pointtype 9 ") == std::string::npos) {
      ADD_FAILURE() << "a mark's sample unlike its mark: " << line;
    }
  }
}

// A value with no neighbour to draw a line to (between asterisks, or the
// only row of a table) is drawn as a point of its quantity's colour, which
// its legend's sample shows: a line of one point draws nothing, and the
// axis of a U whose only value was the start's zero stood empty.
TEST_F(KeptScript, DrawsAValueAloneBetweenAsterisksAsAPoint) {
  TESTKIT_NEEDS_POSIX();
  const std::string heading = "              t            I(t)             U(t)\r\n";
  draw_csv(heading + "   0.000000E+00    0.000000E+00    0.000000E+00\r\n   1.000000E-03    1.960000E+01 **********\r\n"
                     "   2.000000E-03 **************** **********\r\n   3.000000E-03    5.000000E+00 **********\r\n",
           "above.txt");
  if (IsSkipped()) return;
  ASSERT_TRUE(std::filesystem::exists(dir / "kept" / "alone_i.tsv")) << script;
  ASSERT_TRUE(std::filesystem::exists(dir / "kept" / "alone_u.tsv")) << script;
  const auto alone_i = data("alone_i.tsv");
  ASSERT_EQ(alone_i.size(), 1U) << script;
  ASSERT_EQ(alone_i[0].size(), 1U);
  EXPECT_EQ(number(alone_i[0][0][0]), 0.003);
  EXPECT_EQ(number(alone_i[0][0][1]), 5);
  const auto alone_u = data("alone_u.tsv");
  ASSERT_EQ(alone_u.size(), 1U);
  ASSERT_EQ(alone_u[0].size(), 1U);
  EXPECT_EQ(number(alone_u[0][0][0]), 0);
  EXPECT_NE(script.find("'alone_i.tsv' using 1:2 with points pointtype 7 "), std::string::npos) << script;
  EXPECT_NE(script.find("'alone_u.tsv' using 1:2 axes x1y2 with points pointtype 5 "), std::string::npos) << script;
  EXPECT_NE(script.find("set label 2001 'U(t), V'"), std::string::npos) << script;
  EXPECT_NE(script.find("set label 1001 '' at screen"), std::string::npos) << "U's sample shows its point" << script;
  // A report whose every value has a neighbour draws no point.
  draw_csv(report_text(testkit::report_in_file(TRANSIENT3)), "t3.txt");
  EXPECT_EQ(script.find("alone_"), std::string::npos);
  EXPECT_EQ(script.find("set label 1000 '' at screen"), std::string::npos);
}

// The floor's legend only where a floor mark is drawn; with both
// arithmetics all ten series styles, no two alike in colour, point or dash.
TEST_F(KeptScript, UsesTenStylesAllApartAndNamesOnlyTheMarksDrawn) {
  draw(HEATQUAD_STUDY, {"1", "--csv", "--arithmetic", "both"});
  if (IsSkipped()) return;
  std::set<std::string> colours, points, dashes;
  std::size_t lines = 0;
  for (const curve& c : curves) {
    if (c.title.empty() || c.file != "data.tsv") continue;
    ++lines;
    const auto parts = split(c.style, ' ');
    colours.insert(parts[0]);
    points.insert(parts[1]);
    dashes.insert(parts[2]);
  }
  EXPECT_EQ(lines, 10U);
  EXPECT_EQ(colours.size(), 10U);
  EXPECT_EQ(points.size(), 10U);
  EXPECT_EQ(dashes.size(), 10U);
  EXPECT_TRUE(has(legend_texts(script), "at its arithmetic's floor (the rule's colour)")) << script;
  // The left rectangles reach no floor here: no floor mark, no legend of it.
  draw_csv(read_file(dir / "study.csv"), "study.csv", {"--rules", "left"});
  EXPECT_EQ(script.find("pointtype 3"), std::string::npos) << script;
  EXPECT_EQ(script.find("floor"), std::string::npos) << script;
}

// One file is one file: a picture named as the report under another path,
// a hard link or a symbolic link is refused as the same name is.
TEST_F(KeptScript, RefusesThePictureUnderAnyNameOfTheReport) {
  TESTKIT_NEEDS_POSIX();
  std::ofstream(dir / "r.png", std::ios::binary) << report_text(testkit::report_in_file(TRANSIENT3));
  std::filesystem::create_hard_link(dir / "r.png", dir / "hard.png");
  std::filesystem::create_symlink(dir / "r.png", dir / "soft.png");
  for (const char* picture : {"./r.png", "hard.png", "soft.png", "../" }) {
    std::string name = picture;
    if (name == "../") name = "../" + dir.path().filename().string() + "/r.png";
    const auto result = testkit::run(RECOUT_PLOT, {"r.png", name}, "", dir.path());
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.err, "recout-plot: " + name + ": the picture would replace the report; name another\n");
  }
  // Standard input is the report's file too, and so is the problem file's
  // where --problem reads it.
  for (const std::string command : {"exec \"$0\" - hard.png < r.png", "exec \"$0\" --problem - t3.txt soft.png < r.png"}) {
    std::ofstream(dir / "t3.txt", std::ios::binary) << report_text(testkit::report_in_file(TRANSIENT3));
    const auto result = testkit::run("/bin/sh", {"-c", command, RECOUT_PLOT}, "", dir.path());
    EXPECT_EQ(result.status, 2) << command;
    EXPECT_EQ(result.err, command.find("--problem") == std::string::npos
                              ? "recout-plot: hard.png: the picture would replace the report; name another\n"
                              : "recout-plot: soft.png: the picture would replace the problem file; name another\n");
  }
  EXPECT_EQ(read_file(dir / "r.png").substr(0, 10), report_text(testkit::report_in_file(TRANSIENT3)).substr(0, 10));
}

namespace {

// A heat program's problem file (heatquad2's unless named) with its own
// count of subintervals and resistance in place of the program's.
std::string heat_problem(int subintervals, const char* program = "2") {
  const auto data = testkit::run(HEATQUAD_STUDY, {"--print-data", program});
  std::string text;
  for (const std::string& line : split(data.out, '\n')) {
    text += line.rfind("n_steps = ", 0) == 0      ? "n_steps = " + std::to_string(subintervals) + "\n"
            : line.rfind("resistance = ", 0) == 0 ? "resistance = 2.5\n"
                                                  : line + "\n";
  }
  return text;
}

}  // namespace

// A heat report of one's own problem, drawn with the problem file it was
// made from: the exact heat that the study computes for that file as the
// line, each rule's error against it; a transient program's file, another
// heat problem's, one of another count or one that cannot be read are
// refused in one line with status 2, and nothing is drawn.
TEST_F(KeptScript, DrawsAReportOfOnesOwnProblemWithItsExactHeat) {
  if (std::string(HEATQUAD_STUDY).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
  TESTKIT_NEEDS_POSIX();
  std::ofstream(dir / "pulse.toml") << heat_problem(60);
  const auto report = testkit::run(HEATQUAD_STUDY, {"--problem", "pulse.toml", "--report", "60", "pulse.txt"}, "", dir.path());
  ASSERT_EQ(report.status, 0) << report.err;
  draw_csv(read_file(dir / "pulse.txt"), "pulse.txt", {"--problem", "pulse.toml"});
  if (IsSkipped()) return;
  const auto study = testkit::run(HEATQUAD_STUDY, {"--problem", "pulse.toml"}, "", dir.path());
  ASSERT_EQ(study.status, 0) << study.err;
  const double exact = std::strtod(study.out.c_str() + study.out.find("exact heat") + 10, nullptr);
  const auto own = testkit::run(HEATQUAD_STUDY, {"2"});
  const double programs = std::strtod(own.out.c_str() + own.out.find("exact heat") + 10, nullptr);
  ASSERT_GT(std::fabs(exact - programs), 1e-3 * programs) << "the problem's pulse is not the program's";
  EXPECT_EQ(text_after("set title "), "heatquad2 (pulse.toml): the heat of the five quadrature rules, beside the exact heat");
  EXPECT_NEAR(setting("set arrow from graph 0, first ") / exact, 1, 1e-8) << script;
  char legend[64];
  std::snprintf(legend, sizeof legend, "exact heat %.6e J", exact);
  EXPECT_TRUE(has(legend_texts(script), legend)) << legend << "\n" << script;
  const std::string at = script.substr(script.find("first ") + 6, script.find(' ', script.find("first ") + 6) - script.find("first ") - 6);
  EXPECT_NE(script.find("100 * ($2 - " + at + ") / " + at), std::string::npos) << "each rule's error against it" << script;
  // The refusals.
  const auto transient = testkit::run(TRANSIENT_STUDY, {"--print-data", "1"});
  std::ofstream(dir / "transient.toml") << transient.out;
  std::ofstream(dir / "other.toml") << heat_problem(61);
  std::ofstream(dir / "heatquad1.toml") << heat_problem(60, "1");
  struct refusal {
    const char* file;
    std::string err;
  };
  for (const refusal& r :
       {refusal{"transient.toml", "recout-plot: --problem transient.toml: a problem of transient1, not of a heat program\n"},
        refusal{"other.toml", "recout-plot: --problem other.toml: the report's heats are not those of this heatquad2 problem "
                              "at its 61 subintervals\n"},
        refusal{"heatquad1.toml", "recout-plot: --problem heatquad1.toml: the report's heats are not those of this "
                                  "heatquad1 problem at its 60 subintervals\n"},
        refusal{"missing.toml", ""}}) {
    SCOPED_TRACE(r.file);
    const auto refused = testkit::run(RECOUT_PLOT, {"--problem", r.file, "pulse.txt", "refused.png"}, "", dir.path());
    EXPECT_EQ(refused.status, 2);
    if (!r.err.empty()) {
      EXPECT_EQ(refused.err, r.err);
    }
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(refused.err.rfind("recout-plot: --problem", 0), 0U) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "refused.png"));
  }
}

// The time axes of a transient study label two times at least, at every
// size: a round spacing no wider than half the axis.
TEST_F(KeptScript, TheTimeAxesLabelTwoTimesAtLeast) {
  if (std::string(TRANSIENT_STUDY).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
  // The study's times end a little short of 0.02 s, as single precision
  // holds them.
  const auto study = testkit::run(TRANSIENT_STUDY, {"3", "--csv"});
  ASSERT_EQ(study.status, 0) << study.err;
  for (const std::vector<std::string>& size :
       {std::vector<std::string>{}, {"--size", "600x400"}, {"--size", "1920x1080"}, {"--font-scale", "2"}}) {
    draw_csv(study.out, "study.csv", size);
    if (IsSkipped()) return;
    std::size_t axes = 0;
    for (std::size_t at = 0; (at = script.find("unset logscale x\nset xrange [", at)) != std::string::npos; ++at) {
      const double low = setting("set xrange [", at);
      const double high = setting(":", script.find("set xrange [", at));
      const double spacing = setting("set xtics ", at);
      ASSERT_GT(spacing, 0) << script.substr(at, 200);
      EXPECT_GE(std::floor(high / spacing * (1 + 1e-9)) - std::ceil(low / spacing * (1 - 1e-9)) + 1, 2)
          << low << " to " << high << " by " << spacing;
      ++axes;
    }
    EXPECT_EQ(axes, 4U) << "the state and the error against time, of I and of U";
  }
}
