// recout-plot on the reports of the real programs: the numbers it reads are
// the numbers the reports print, and it draws pictures of the right size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <recout/cp866.hpp>

#include "process.hpp"

namespace {

using testkit::read_file;
using testkit::run;
using testkit::scratch_directory;

// Splits at runs of blanks and tabs, so column padding leaves no empty words. At the last word
// `end` is npos: substr cuts the huge count to what is left, and the search from npos then finds
// nothing, which ends the loop. An empty or blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = line.find_first_of(" \t", at);
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// The whole word must be taken by strtod, so "2)" or "-" is not a number. The search for a digit
// refuses "inf" and "nan", which strtod would accept, and the test for an empty word is needed
// because there `end` already stands at the terminating zero.
bool is_number(const std::string& word) {
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && word.find_first_of("0123456789") != std::string::npos;
}

// The numbers of every row of a report, row by row, as the report prints
// them: the trailing numeric words of each record.
std::vector<std::vector<double>> printed_rows(const std::vector<std::string>& records) {
  std::vector<std::vector<double>> rows;
  for (const std::string& record : records) {
    std::vector<double> numbers;
    const auto w = words(record);
    // Walks from the last word backwards and stops at the first that is not a number, so digits
    // inside a label or before it do not count: "rule 3 x 1.5 2.5" gives 1.5 and 2.5. Inserting at
    // the front restores the printed order.
    for (auto it = w.rbegin(); it != w.rend() && is_number(*it); ++it) {
      numbers.insert(numbers.begin(), std::strtod(it->c_str(), nullptr));
    }
    // A record whose last word is not a number, such as a heading in words or a blank line, leaves
    // no row, so the rows compare one to one with those of data_rows.
    if (!numbers.empty()) rows.push_back(numbers);
  }
  return rows;
}

// The numeric columns of recout-plot --data, row by row; `skip` leading
// columns (a row number or a label) are left out.
std::vector<std::vector<double>> data_rows(const std::string& columns, std::size_t skip,
                                           std::vector<std::string>* skipped = nullptr) {
  std::vector<std::vector<double>> rows;
  std::size_t at = 0;
  while (at < columns.size()) {
    const std::size_t end = columns.find('\n', at);
    const std::string line = columns.substr(at, end - at);
    at = end + 1;
    // Blank lines and lines starting with # carry no row; they are dropped before the cells are
    // cut, so they add nothing to `skipped` either.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::size_t from = 0;
    // Cuts at each single tab, unlike words(): two tabs in a row give an empty cell, and a label
    // with spaces in it stays one cell. That keeps the cell's index equal to its column, which
    // `skip` relies on.
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
      cells.push_back(line.substr(from, tab - from));
    }
    // The last cell has no tab after it, so the loop leaves it over; a line without tabs is one
    // cell.
    cells.push_back(line.substr(from));
    std::vector<double> numbers;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k < skip) {
        // Skipped cells of all rows go into one flat list. With `skip` 1 its element k belongs to
        // row k, which is how the callers read it.
        if (skipped != nullptr) skipped->push_back(cells[k]);
        continue;
      }
      // Nothing checks that the cell is a number: strtod makes 0 of text. Label columns must
      // therefore be counted in `skip`, or they would turn up as zeros at the head of each row.
      numbers.push_back(std::strtod(cells[k].c_str(), nullptr));
    }
    rows.push_back(numbers);
  }
  return rows;
}

// One program and the shape of its --data output. `rows` is stated apart from the report itself,
// so that a reader and a test helper that both lose the same rows do not agree unnoticed.
struct program_case {
  const char* program;
  std::size_t skip;  // columns before the numbers of the report
  std::size_t rows;
  bool numbered;     // the skipped column numbers the rows
};

// Gives each instance its program's name in place of an index. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
std::string program_name(const testing::TestParamInfo<program_case>& info) {
  return testkit::program_name(info.param.program);
}

class ReadsEveryReport : public testing::TestWithParam<program_case> {};

// Takes two ways from one report to its numbers and compares them: recout-plot --data parsed by
// data_rows, and the raw file parsed by printed_rows. The helpers share no code for cutting lines,
// so a column shifted or lost by the reader shows as a difference.
TEST_P(ReadsEveryReport, AsTheReportPrintsIt) {
  scratch_directory dir;
  ASSERT_EQ(run(GetParam().program, {"report.txt"}, "", dir.path()).status, 0);
  const auto records = testkit::split_records(read_file(dir / "report.txt"));

  const auto result = run(RECOUT_PLOT, {"--data", (dir / "report.txt").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> skipped;
  const auto read = data_rows(result.out, GetParam().skip, &skipped);
  EXPECT_EQ(read.size(), GetParam().rows);
  // Compares doubles exactly, with no tolerance: both sides come from strtod on decimal text, so
  // they are equal when recout-plot writes a value that reads back as the printed one.
  EXPECT_EQ(read, printed_rows(records));
  if (GetParam().numbered) {
    // Row numbers count from 1 while `skipped` counts from 0, so element 0 must be "1". The
    // comparison is of text, so padding or a leading zero would fail it.
    for (std::size_t k = 0; k < skipped.size(); ++k) EXPECT_EQ(skipped[k], std::to_string(k + 1));
  }
}

// A report converted to UTF-8, as iconv -f CP866 -t UTF-8 makes it, reads
// as the program's own bytes, and is still known as the program's report.
TEST_P(ReadsEveryReport, AlsoConvertedToUtf8) {
  scratch_directory dir;
  ASSERT_EQ(run(GetParam().program, {"report.txt"}, "", dir.path()).status, 0);
  {
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before recout-plot opens it. Binary mode keeps the line ends as the program wrote
    // them.
    std::ofstream(dir / "utf8.txt", std::ios::binary) << recout::utf8_from_cp866(read_file(dir / "report.txt"));
  }
  const auto as_written = run(RECOUT_PLOT, {"--data", "report.txt"}, "", dir.path());
  const auto converted = run(RECOUT_PLOT, {"--data", "utf8.txt"}, "", dir.path());
  ASSERT_EQ(converted.status, 0) << converted.err;
  // Compares the whole output and not just the numbers, so labels and any heading lines must match
  // as well.
  EXPECT_EQ(converted.out, as_written.out);
}

// The second value of each case is the count of leading columns that printed_rows does not see as
// numbers: none for three of the transient programs, the row number for TRANSIENT4, the rule's
// label for the heat programs. TRANSIENT4 alone has its skipped column checked as a count from 1.
INSTANTIATE_TEST_SUITE_P(
    Programs, ReadsEveryReport,
    testing::Values(program_case{TRANSIENT1, 0, 21, false}, program_case{TRANSIENT2, 0, 202, false},
                    program_case{TRANSIENT3, 0, 21, false}, program_case{TRANSIENT4, 1, 26, true},
                    program_case{HEATQUAD1, 1, 5, false}, program_case{HEATQUAD2, 1, 5, false},
                    program_case{HEATQUAD3, 1, 5, false}, program_case{HEATQUAD4, 1, 5, false}),
    program_name);

// A plain TEST: the parameterized tests above run under the prefix Programs/, so this is a suite
// of its own and takes no parameter. It wants just the labels, so the rows data_rows returns are
// dropped; the order of the five names is part of what is checked.
TEST(ReadsEveryReport, NamesTheHeatRulesInUtf8) {
  scratch_directory dir;
  ASSERT_EQ(run(HEATQUAD2, {"heat.txt"}, "", dir.path()).status, 0);
  const auto result = run(RECOUT_PLOT, {"--data", (dir / "heat.txt").string()});
  std::vector<std::string> labels;
  data_rows(result.out, 1, &labels);
  EXPECT_EQ(labels, (std::vector<std::string>{"левых пр-ов", "правых пр-ов", "центральных пр-ов", "трапеций",
                                              "Симпсона"}));
}

TEST(ReadsEveryReport, AlsoAsTheConsoleShowsIt) {
  scratch_directory dir;
  // Given CON as the report's name, the program puts the report on standard output, where
  // `shown.out` catches it. No scratch directory is needed for this run, as its text is saved to a
  // file below.
  const auto shown = run(TRANSIENT3, {"CON"});
  ASSERT_EQ(shown.status, 0);
  {
    std::ofstream(dir / "console.txt", std::ios::binary) << shown.out;
  }
  ASSERT_EQ(run(TRANSIENT3, {"file.txt"}, "", dir.path()).status, 0);
  const auto from_console = run(RECOUT_PLOT, {"--data", (dir / "console.txt").string()});
  const auto from_file = run(RECOUT_PLOT, {"--data", (dir / "file.txt").string()});
  EXPECT_EQ(from_console.status, 0);
  EXPECT_EQ(from_console.out, from_file.out);
}

// Drawing needs gnuplot; CI installs it and refuses skipped tests.
bool gnuplot_installed() { return testkit::posix_host && run("/bin/sh", {"-c", "command -v gnuplot"}).status == 0; }

// A report named beyond ASCII, as the program wrote it: Cyrillic, Greek,
// and both in one name, which no single code page holds (on Windows the
// command line and the file calls must be the wide ones).
class NamedBeyondAscii : public testing::TestWithParam<const char*> {};

// The same program writes its report under the hard name and under a plain ASCII one, so equal
// output shows that the name changes nothing in what is read. The last part asks for a name that
// was not written and expects it back unchanged in the message.
TEST_P(NamedBeyondAscii, IsReadUnderItsName) {
  scratch_directory dir;
  const std::string name = std::string(GetParam()) + ".txt";
  ASSERT_EQ(run(TRANSIENT2, {name}, "", dir.path()).status, 0);
  ASSERT_EQ(run(TRANSIENT2, {"plain.txt"}, "", dir.path()).status, 0);
  const auto read = run(RECOUT_PLOT, {"--data", name}, "", dir.path());
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, run(RECOUT_PLOT, {"--data", "plain.txt"}, "", dir.path()).out);
  // Putting "x" in front gives a name that differs from both files in the directory. Status 1
  // stands for input that cannot be read; a wrong command line gives 2.
  const auto missing = run(RECOUT_PLOT, {"--data", "x" + name}, "", dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "recout-plot: x" + name + ": cannot open: No such file or directory\n");
}

TEST_P(NamedBeyondAscii, IsDrawnUnderItsName) {
  if (!gnuplot_installed()) GTEST_SKIP() << "gnuplot is not installed";
  scratch_directory dir;
  const std::string name = std::string(GetParam()) + ".txt";
  ASSERT_EQ(run(TRANSIENT2, {name}, "", dir.path()).status, 0);
  const std::string picture = std::string(GetParam()) + ".png";
  const auto drawn = run(RECOUT_PLOT, {name, picture}, "", dir.path());
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // The name is held as UTF-8 bytes, and a path made from a plain string would be taken in the
  // code page on Windows, hence utf8_path. The comparison starts at index 1 to pass over the
  // signature's first byte, 0x89, which is not ASCII.
  EXPECT_EQ(read_file(dir.path() / testkit::utf8_path(picture)).substr(1, 3), "PNG");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
      << "the picture beside the report, and no work file";
}

INSTANTIATE_TEST_SUITE_P(Names, NamedBeyondAscii,
                         testing::Values("отчёт", "αναφορά", "отчёт-αναφορά"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Names the instances by position, since the values themselves are not
                           // ASCII. The order must follow that of Values; a fourth value would
                           // also be called "Both", and GoogleTest refuses duplicate names.
                           return std::string(info.index == 0 ? "Cyrillic" : info.index == 1 ? "Greek" : "Both");
                         });

// Reads four bytes, most significant first, as PNG stores its integers; the caller makes sure that
// at + 4 does not pass the end. The cast keeps a byte above 0x7F from being sign-extended over the
// higher bits: 00 00 03 84 gives 3 * 256 + 132 = 900.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t n = 0;
  for (std::size_t k = 0; k < 4; ++k) n = n << 8 | static_cast<unsigned char>(bytes[at + k]);
  return n;
}


// A skip in SetUp keeps the body of each TEST_P of this fixture from running. The plain TESTs that
// share the name Draws do not use the class, so they check for gnuplot themselves.
class Draws : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!gnuplot_installed()) GTEST_SKIP() << "gnuplot is not installed";
  }
};

TEST_P(Draws, APngOfNineHundredByFiveHundredFortyPixels) {
  scratch_directory dir;
  ASSERT_EQ(run(GetParam(), {"report.txt"}, "", dir.path()).status, 0);
  const auto result = run(RECOUT_PLOT, {"report.txt", "picture.png"}, "", dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string png = read_file(dir / "picture.png");
  // A PNG starts with 8 bytes of signature, 4 of chunk length and the 4 letters IHDR, then the
  // width at 16 and the height at 20. More than 24 bytes are needed before these may be indexed.
  ASSERT_GT(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 900U);
  EXPECT_EQ(big_endian(png, 20), 540U);
}

INSTANTIATE_TEST_SUITE_P(Programs, Draws, testing::Values(TRANSIENT1, TRANSIENT2, TRANSIENT4, HEATQUAD3),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return testkit::program_name(info.param);
                         });

// Without an output name the picture is the report's name with its
// extension replaced (or added), and never the report itself.
TEST(Draws, APngBesideTheReportByDefault) {
  if (!gnuplot_installed()) GTEST_SKIP() << "gnuplot is not installed";
  scratch_directory dir;
  ASSERT_EQ(run(TRANSIENT3, {"t3.txt"}, "", dir.path()).status, 0);
  ASSERT_EQ(run(RECOUT_PLOT, {"t3.txt"}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / "t3.png").substr(1, 3), "PNG");
  ASSERT_EQ(run(TRANSIENT3, {"t3"}, "", dir.path()).status, 0);
  ASSERT_EQ(run(RECOUT_PLOT, {"t3"}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / "t3.png").substr(1, 3), "PNG");
  // Now the report itself is called t3.png, written over the picture of the step before. Replacing
  // its extension by .png gives the same name back, and that must be refused as a command line
  // error, status 2.
  ASSERT_EQ(run(TRANSIENT3, {"t3.png"}, "", dir.path()).status, 0);
  const auto itself = run(RECOUT_PLOT, {"t3.png"}, "", dir.path());
  EXPECT_EQ(itself.status, 2);
  EXPECT_EQ(itself.err, "recout-plot: t3.png: the picture would replace the report; name another\n");
}

// Each format is a well-formed file of the asked size: a PNG's pixels in its
// header, an SVG's width and height, a PDF's page in points.
struct format_case {
  const char* what;
  const char* program;  // whose report is drawn
  std::vector<std::string> options;
  const char* picture;
  const char* expected;  // what the file holds
};

class Formats : public testing::TestWithParam<format_case> {};

TEST_P(Formats, AreWellFormedAndOfTheAskedSize) {
  if (!gnuplot_installed()) GTEST_SKIP() << "gnuplot is not installed";
  scratch_directory dir;
  ASSERT_EQ(run(GetParam().program, {"report.txt"}, "", dir.path()).status, 0);
  // Copies the options because the parameter is const, then adds the report and the picture in
  // that order, since the two are told apart by position.
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back("report.txt");
  arguments.push_back(GetParam().picture);
  const auto result = run(RECOUT_PLOT, arguments, "", dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string bytes = read_file(dir.path() / GetParam().picture);
  const std::string expected = GetParam().expected;
  // `expected` is a tag compared as a whole, not a size that is parsed: a case such as "png 800
  // 600" would fall through to the PDF checks. A new size needs a branch here.
  if (expected == "png 1200 700") {
    ASSERT_GT(bytes.size(), 24U);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(big_endian(bytes, 16), 1200U);
    EXPECT_EQ(big_endian(bytes, 20), 700U);
  } else if (expected == "svg") {
    EXPECT_NE(bytes.find("<svg"), std::string::npos);
    EXPECT_NE(bytes.find(" width=\"1000\" height=\"600\""), std::string::npos) << bytes.substr(0, 300);
    EXPECT_NE(bytes.find("fill=\"#ffffff\""), std::string::npos) << "an opaque white background";
    // The closing tag shows that the file was written to its end; the same is asked of a PDF below
    // with its %%EOF mark.
    EXPECT_NE(bytes.find("</svg>"), std::string::npos);
  } else {
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // 16 cm by 10 cm: 453.5 by 283.5 points, which pdfcairo rounds down.
    EXPECT_NE(bytes.find("/MediaBox [ 0 0 453 283 ]"), std::string::npos);
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  }
}

// The cases also cover the ways to write a size: the value as its own argument or after an equals
// sign, and for a PDF with cm or with no unit. Both PDF cases expect the same page, so a bare
// 16x10 has to mean centimetres.
INSTANTIATE_TEST_SUITE_P(Sizes, Formats,
                         testing::Values(format_case{"Png", TRANSIENT1, {"--size", "1200x700"}, "t1.png", "png 1200 700"},
                                         format_case{"Svg", TRANSIENT1, {"--size=1000x600"}, "t1.svg", "svg"},
                                         format_case{"Pdf", TRANSIENT1, {"--size", "16x10cm"}, "t1.pdf", "pdf"},
                                         format_case{"SvgOfVoltageRows", TRANSIENT4, {"--size", "1000x600"}, "t4.svg", "svg"},
                                         format_case{"PdfOfHeats", HEATQUAD1, {"--size", "16x10"}, "hq1.pdf", "pdf"},
                                         format_case{"RussianPng", HEATQUAD4, {"--lang", "ru", "--size", "1200x700"},
                                                     "hq4.png", "png 1200 700"}),
                         [](const testing::TestParamInfo<format_case>& info) { return std::string(info.param.what); });

// A study draws wider: a transient study its response beside the errors
// against the step, a heat study the errors against the count.
struct study_picture {
  const char* what;
  const char* tool;
  const char* arguments;
  std::uint32_t width;
  std::uint32_t height;
};

class DrawsAStudy : public testing::TestWithParam<study_picture> {};

TEST_P(DrawsAStudy, PipedIn) {
  if (!gnuplot_installed()) GTEST_SKIP() << "gnuplot is not installed";
  if (std::string(GetParam().tool).empty()) GTEST_SKIP() << "the study tools need Boost, which is not installed";
  scratch_directory dir;
  // The two program paths are passed as $0 and $1 and quoted, so spaces in them do no harm, while
  // the tool's arguments are pasted in bare for the shell to split. The dash makes recout-plot
  // read the pipe.
  const auto result = run("/bin/sh", {"-c", "\"$0\" " + std::string(GetParam().arguments) + " | \"$1\" - study.png",
                                      GetParam().tool, RECOUT_PLOT},
                          "", dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  // The status of a pipeline is that of its last command, here recout-plot, so a complaint from
  // the study tool would not show in it. Both write to the same standard error, which must
  // therefore be empty.
  EXPECT_EQ(result.err, "");
  const std::string png = read_file(dir / "study.png");
  ASSERT_GT(png.size(), 24U);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(big_endian(png, 16), GetParam().width);
  EXPECT_EQ(big_endian(png, 20), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Tools, DrawsAStudy,
                         testing::Values(study_picture{"Transient2", TRANSIENT_STUDY, "2 --csv", 1500, 1200},
                                         study_picture{"Heatquad3WithALostPass", HEATQUAD_STUDY,
                                                       "3 --csv --subintervals 10,20,40,80", 900, 540}),
                         [](const testing::TestParamInfo<study_picture>& info) { return std::string(info.param.what); });

// The extension chooses the format whatever its case, but the file keeps the name as typed, so
// each is read back under the same spelling. The contents are looked at because a right name alone
// would not show which format was drawn.
TEST(Draws, TakesTheExtensionInAnyLetterCase) {
  if (!gnuplot_installed()) GTEST_SKIP() << "gnuplot is not installed";
  scratch_directory dir;
  ASSERT_EQ(run(TRANSIENT3, {"t3.txt"}, "", dir.path()).status, 0);
  ASSERT_EQ(run(RECOUT_PLOT, {"t3.txt", "t3.SVG"}, "", dir.path()).status, 0);
  EXPECT_NE(read_file(dir / "t3.SVG").find("<svg"), std::string::npos);
  ASSERT_EQ(run(RECOUT_PLOT, {"t3.txt", "t3.Png"}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / "t3.Png").substr(1, 3), "PNG");
  ASSERT_EQ(run(RECOUT_PLOT, {"t3.txt", "t3.Pdf"}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / "t3.Pdf").substr(0, 5), "%PDF-");
  const auto other = run(RECOUT_PLOT, {"t3.txt", "t3.jpg"}, "", dir.path());
  EXPECT_EQ(other.status, 2);
  EXPECT_EQ(other.err, "recout-plot: t3.jpg: the picture must be a .png, .svg or .pdf file\n");
}

TEST(Rejects, AFileThatIsNotAReportNamingItsLine) {
  scratch_directory dir;
  {
    std::ofstream(dir / "notes.txt") << "              t            I(t)             U(t)\n"
                                        "   0.000000E+00    0.000000E+00    0.000000E+00\n"
                                        "   some words of a letter\n";
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--data", "notes.txt"}, std::vector<std::string>{"notes.txt", "notes.png"}}) {
    const auto result = run(RECOUT_PLOT, args, "", dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "recout-plot: notes.txt: line 3: not a heading or a row of a report: \"   some words of a letter\"\n");
    EXPECT_EQ(result.out, "");
  }
  // The second run asked for this picture. The input is refused before anything is drawn, so no
  // file is left, and the test needs no gnuplot.
  EXPECT_FALSE(std::filesystem::exists(dir / "notes.png"));
}

// A wrong command line is refused with status 2 before any input is read:
// the report named is never opened.
TEST(Rejects, AWrongCommandLineBeforeReadingAnyInput) {
  // The report does not exist, which alone would give status 1. Status 2 shows that the picture's
  // extension was judged first.
  const auto extension = run(RECOUT_PLOT, {"/nonexistent/report.txt", "picture.jpg"});
  EXPECT_EQ(extension.status, 2);
  EXPECT_EQ(extension.err, "recout-plot: picture.jpg: the picture must be a .png, .svg or .pdf file\n");
  // Replacing the last extension gives report.jpg.png, which is allowed, so the command line
  // passes and the missing report is what fails, with 1. Taking .jpg for the picture's extension
  // would give 2.
  const auto by_default = run(RECOUT_PLOT, {"/nonexistent/report.jpg.txt"});
  EXPECT_EQ(by_default.status, 1) << "report.jpg.png is a picture's name";
  // Standard input has no name from which to make the picture's. The text piped in is not a report
  // either, but that would give 1, so status 2 shows that the command line decided.
  const auto standard_input = run(RECOUT_PLOT, {"-"}, "not a report\n");
  EXPECT_EQ(standard_input.status, 2);
  EXPECT_EQ(standard_input.err, "recout-plot: a picture of standard input needs an output name\n");
}

// The options' values at their bounds and one past them; each refusal is
// one line and status 2.
struct option_case {
  const char* what;
  std::vector<std::string> arguments;
  const char* err;  // "" where the line is taken
};

class Options : public testing::TestWithParam<option_case> {};

TEST_P(Options, AreTakenWithinTheirBoundsAndRefusedBeyond) {
  scratch_directory dir;
  ASSERT_EQ(run(TRANSIENT3, {"t3.txt"}, "", dir.path()).status, 0);
  // A fake gnuplot: the command line is all that is tried here.
  std::filesystem::create_directory(dir / "bin");
  if (testkit::posix_host) {
    // Writes one byte under each of the three picture names in the directory it is run in, so the
    // same script serves every format. The temporary stream closes the file at the end of the
    // statement; Linux refuses to execute a file still open for writing.
    std::ofstream(dir / "bin" / "gnuplot") << "#!/bin/sh\nfor f in plot.png plot.svg plot.pdf; do printf p > $f; done\n";
    std::filesystem::permissions(dir / "bin" / "gnuplot", std::filesystem::perms::owner_all);
  }
  const auto result = testkit::run_with_environment(RECOUT_PLOT, GetParam().arguments,
                                                    {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin"}, "", dir.path());
  if (std::string(GetParam().err).empty()) {
    if (!testkit::posix_host) GTEST_SKIP() << "the fake gnuplot needs a POSIX shell";
    EXPECT_EQ(result.status, 0) << result.err;
  } else {
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, GetParam().err);
  }
}

// Pictures in pixels are tried at 100 and 10000 and one past each, on either side of the x. For a
// PDF 2x2 is the least, in centimetres as no unit is given, and 40x40in is 101.6 cm, just beyond
// the 100 allowed.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Options,
    testing::Values(option_case{"SmallestPicture", {"--size", "100x100", "t3.txt"}, ""},
                    option_case{"LargestPicture", {"--size", "10000x10000", "t3.txt"}, ""},
                    option_case{"NarrowerThanTheSmallest",
                                {"--size", "99x100", "t3.txt"},
                                "recout-plot: --size 99x100: a picture is 100 to 10000 whole pixels wide and high\n"},
                    option_case{"HigherThanTheLargest",
                                {"--size", "100x10001", "t3.txt"},
                                "recout-plot: --size 100x10001: a picture is 100 to 10000 whole pixels wide and high\n"},
                    option_case{"PartOfAPixel",
                                {"--size", "100.5x100", "t3.txt"},
                                "recout-plot: --size 100.5x100: a picture is 100 to 10000 whole pixels wide and high\n"},
                    option_case{"SmallestPdf", {"--size", "2x2", "t3.txt", "t3.pdf"}, ""},
                    option_case{"LargestPdf", {"--size", "100x100cm", "t3.txt", "t3.pdf"}, ""},
                    option_case{"PdfBeyondTheLargest",
                                {"--size", "40x40in", "t3.txt", "t3.pdf"},
                                "recout-plot: --size 40x40in: a PDF picture is 2 to 100 cm wide and high\n"},
                    option_case{"SizeWithoutItsHeight",
                                {"--size", "900", "t3.txt"},
                                "recout-plot: --size 900: write WIDTHxHEIGHT in pixels\n"},
                    option_case{"LanguageUnknown",
                                {"--lang", "de", "t3.txt"},
                                "recout-plot: --lang de: the languages are en and ru\n"},
                    option_case{"TitleWithoutItsText", {"t3.txt", "--title"}, "recout-plot: --title needs a value\n"},
                    option_case{"UnknownOption", {"--colour", "t3.txt"}, "recout-plot: unrecognized option '--colour'\n"},
                    option_case{"AValueForTheVersion", {"--version=2"}, "recout-plot: --version takes no value\n"},
                    // After --, "--size" is a report's name and t3.txt the picture's.
                    option_case{"OptionsAfterTheEndOfOptions", {"--", "--size", "t3.txt"},
                                "recout-plot: t3.txt: the picture must be a .png, .svg or .pdf file\n"}),
    [](const testing::TestParamInfo<option_case>& info) { return std::string(info.param.what); });

TEST(Rejects, AMissingFileAndAWrongCommandLine) {
  const auto missing = run(RECOUT_PLOT, {"--data", "/nonexistent/report.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "recout-plot: /nonexistent/report.txt: cannot open: No such file or directory\n");
  // No names at all and one name too many are both errors of the command line: "a" does not exist,
  // yet the status is 2 and not the 1 of a file that cannot be opened.
  EXPECT_EQ(run(RECOUT_PLOT, {}).status, 2);
  EXPECT_EQ(run(RECOUT_PLOT, {"a", "b", "c"}).status, 2);
}

}  // namespace
