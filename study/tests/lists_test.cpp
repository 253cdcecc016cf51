// The study tools' command lines and lists at their bounds: each limit is
// taken, and the first value past it is refused; the options in the GNU
// manner, each refusal one line that names the problem.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "lists.hpp"

namespace {

using study::command_line;
using study::refused;

// Checks how the study tools read their command lines, hold lists to their limits and finish their
// output. `parsed` turns words into a command_line, and `refusal` turns a thrown `refused` into
// its message, so a test can compare parsed fields or the exact text. The list tests pass that
// command_line on to the list functions through `counts` and `steps`, so a refusal by the parser
// and one by the list function arrive as the same exception. The output tests use a real temporary
// file and, under glibc, a stream of the test's own whose failures are planned.
command_line parsed(const std::vector<std::string>& arguments, const study::tool_options& tool = study::heat_tool()) {
  return study::parse_command_line(arguments, tool);
}

// The message of the refusal of `arguments`, or "" where they are taken.
std::string refusal(const std::vector<std::string>& arguments, const study::tool_options& tool = study::heat_tool()) {
  // Only `refused` is caught: an exception of another type leaves this function and fails the
  // test, instead of passing for a refusal.
  try {
    parsed(arguments, tool);
  } catch (const refused& r) {
    return r.what();
  }
  return "";
}

TEST(CommandLine, TakesNFromOneToFour) {
  EXPECT_EQ(parsed({"1"}).program, 1);
  EXPECT_EQ(parsed({"4"}).program, 4);
  // N is judged by its value, not by its length or spelling: leading zeros count for nothing.
  EXPECT_EQ(parsed({"0004"}).program, 4);
  EXPECT_EQ(refusal({"0"}), "N must be 1, 2, 3 or 4, not \"0\"");
  EXPECT_EQ(refusal({"5"}), "N must be 1, 2, 3 or 4, not \"5\"");
  EXPECT_EQ(refusal({"1", "2"}), "unexpected argument \"2\"");
  EXPECT_EQ(refusal({}), "give N (the heat program, 1 to 4) or --problem FILE; --help shows the usage");
  // 9 is no valid N, yet nothing is thrown: help answers before N is judged, and --version below
  // does the same.
  EXPECT_TRUE(parsed({"--help", "9"}).help);
  EXPECT_TRUE(parsed({"-h", "9"}).help);
  EXPECT_TRUE(parsed({"-hv"}).help) << "h first: the usage, whatever follows";
  // The h ends the reading, so neither the unknown x in the same word nor the unknown --fast after
  // it is refused.
  EXPECT_TRUE(parsed({"1", "-hx", "--fast"}).help);
  EXPECT_TRUE(parsed({"--version", "9"}).version);
  EXPECT_FALSE(parsed({"1", "--csv"}).version);
}

// --option value and --option=value alike; -- ends the options, so that a
// word after it is N even where it looks like an option.
TEST(CommandLine, TakesOptionsInTheGnuManner) {
  const command_line joined = parsed({"1", "--subintervals=100,200", "--arithmetic=both"});
  const command_line apart = parsed({"1", "--subintervals", "100,200", "--arithmetic", "both"});
  // The two spellings are compared with each other first, then one of them with the expected
  // words, which ties both to the same result.
  EXPECT_EQ(joined.list, apart.list);
  EXPECT_EQ(joined.list, (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(joined.arithmetic, study::arithmetic_choice::both);
  EXPECT_EQ(apart.arithmetic, study::arithmetic_choice::both);
  EXPECT_EQ(parsed({"--", "2"}).program, 2);
  EXPECT_EQ(refusal({"--", "--csv"}), "N must be 1, 2, 3 or 4, not \"--csv\"");
  EXPECT_EQ(parsed({"--problem", "p.toml"}).problem_file, "p.toml");
  EXPECT_TRUE(parsed({"--print-data", "3"}).print_data);
  EXPECT_EQ(parsed({"--print-data", "3"}).program, 3);
  EXPECT_EQ(parsed({"--print-data=3"}).program, 3);
  EXPECT_EQ(parsed({"--problem", "p.toml", "--print-data"}).problem_file, "p.toml");
  // The word after --print-data may be an N, as in the lines above, or another option: --problem
  // here is still read as an option and not taken for N.
  EXPECT_TRUE(parsed({"--print-data", "--problem", "p.toml"}).print_data);
  EXPECT_EQ(parsed({"1", "--csv-file", "study.csv"}).csv_file, "study.csv");
  EXPECT_EQ(parsed({"1", "--csv-file=study.csv"}).csv_file, "study.csv");
  EXPECT_TRUE(parsed({"1", "--progress"}).progress);
  EXPECT_FALSE(parsed({"1"}).progress);
  // --report uses up two words, a count and a destination. The count is still text at this stage,
  // which is why it is compared with "200" and not with a number.
  const command_line report = parsed({"2", "--report", "200", "out.txt"});
  EXPECT_TRUE(report.report);
  EXPECT_EQ(report.report_size, "200");
  EXPECT_EQ(report.report_destination, "out.txt");
  // With the equals sign only the count is joined to the option; the destination is still the next
  // word.
  EXPECT_EQ(parsed({"2", "--report=200", "CON"}).report_destination, "CON");
}

// One command line and the whole message it must give. `what` becomes part of the test's name, so
// it must be unique in the suite and hold only letters, digits and underscores.
struct refusal_case {
  const char* what;
  std::vector<std::string> arguments;
  std::string message;
};

class Refused : public testing::TestWithParam<refusal_case> {};

// The whole message is compared. Since `refusal` gives "" for arguments that are taken, a row
// whose arguments become valid fails here too.
TEST_P(Refused, WithOneLineThatNamesTheProblem) { EXPECT_EQ(refusal(GetParam().arguments), GetParam().message); }

// Some rows differ by little and pin which message applies: "--csv-file" at the end lacks its
// argument, while "--csv-file=" has one that is empty and gets a message of its own. The lambda at
// the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(
        refusal_case{"Misspelt", {"1", "--subinterval", "100"},
                     "unrecognized option '--subinterval'; did you mean '--subintervals'?"},
        refusal_case{"MisspeltWithValue", {"1", "--arithmetics=ideal"},
                     "unrecognized option '--arithmetics'; did you mean '--arithmetic'?"},
        refusal_case{"UnknownAndFarFromAny", {"1", "--fast"}, "unrecognized option '--fast'"},
        refusal_case{"ShortOption", {"1", "-x"}, "invalid option -- 'x'"},
        // Short options are taken letter by letter: the first that is no
        // option is named, and -h answers at once, as --help does.
        refusal_case{"BundleOfUnknownLetters", {"1", "-vh"}, "invalid option -- 'v'"},
        refusal_case{"BundleOfALetterBeyondAscii", {"1", "-\u00e9h"}, "invalid option -- '\u00e9'"},
        refusal_case{"ShortOptionOfAControlCharacter", {"1", "-\x1b"}, "invalid option -- '\\x1b'"},
        refusal_case{"FlagWithValue", {"1", "--csv=yes"}, "option '--csv' doesn't allow an argument"},
        refusal_case{"OptionWithoutValue", {"1", "--arithmetic"}, "option '--arithmetic' requires an argument"},
        refusal_case{"ListWithoutValue", {"1", "--subintervals"}, "--subintervals needs a list"},
        refusal_case{"UnknownArithmetic", {"1", "--arithmetic", "exact"},
                     "--arithmetic takes program, ideal or both, not \"exact\""},
        refusal_case{"ListSplitAfterCommas", {"1", "--subintervals", "100,", "200,", "400"},
                     "the list of --subintervals is split at its blanks (\"100,\" \"200,\"): write it as one word, "
                     "with no blank after a comma"},
        refusal_case{"ListSplitBeforeCommas", {"1", "--subintervals", "100", ",200"},
                     "the list of --subintervals is split at its blanks (\"100\" \",200\"): write it as one word, "
                     "with no blank after a comma"},
        refusal_case{"NAndProblem", {"1", "--problem", "p.toml"},
                     "give N or --problem FILE, not both (N \"1\")"},
        refusal_case{"ReportWithoutDestination", {"1", "--report", "100"},
                     "--report needs a count of subintervals and a destination: --report COUNT DEST"},
        refusal_case{"ReportWithAList", {"1", "--report", "100", "out.txt", "--subintervals", "100"},
                     "--report writes the program's report alone: it takes no --subintervals, --csv, --csv-file, "
                     "--arithmetic or --progress"},
        refusal_case{"ReportWithProgress", {"1", "--report", "100", "out.txt", "--progress"},
                     "--report writes the program's report alone: it takes no --subintervals, --csv, --csv-file, "
                     "--arithmetic or --progress"},
        refusal_case{"PrintDataWithProgress", {"--print-data", "2", "--progress"},
                     "--print-data writes the data of N or of --problem FILE alone: it takes no other argument or option"},
        refusal_case{"PrintDataWithN", {"1", "--print-data", "2"},
                     "--print-data writes the data of N or of --problem FILE alone: it takes no other argument or option"},
        refusal_case{"PrintDataOfFive", {"--print-data", "5"}, "N must be 1, 2, 3 or 4, not \"5\""},
        refusal_case{"PrintDataOfNothing", {"--print-data"}, "--print-data needs N (the heat program, 1 to 4) or --problem FILE"},
        refusal_case{"PrintDataWithCsvFile", {"--print-data", "2", "--csv-file", "x.csv"},
                     "--print-data writes the data of N or of --problem FILE alone: it takes no other argument or option"},
        refusal_case{"PrintDataOfNAndProblem", {"--print-data=2", "--problem", "p.toml"},
                     "give N or --problem FILE, not both (N \"2\")"},
        refusal_case{"CsvAndCsvFile", {"1", "--csv", "--csv-file", "x.csv"},
                     "give --csv (the CSV alone, on standard output) or --csv-file FILE (the CSV to FILE, beside the "
                     "text), not both"},
        refusal_case{"CsvFileWithoutName", {"1", "--csv-file"}, "option '--csv-file' requires an argument"},
        refusal_case{"CsvFileOfEmptyName", {"1", "--csv-file="}, "--csv-file needs the name of a file"},
        refusal_case{"CsvFileIsTheProblem", {"--problem", "p.toml", "--csv-file", "p.toml"},
                     "--csv-file p.toml would overwrite the problem file it studies"},
        refusal_case{"ReportWithCsvFile", {"1", "--report", "100", "out.txt", "--csv-file", "x.csv"},
                     "--report writes the program's report alone: it takes no --subintervals, --csv, --csv-file, "
                     "--arithmetic or --progress"},
        refusal_case{"EmptyProblemName", {"--problem", ""}, "--problem needs the name of a file"}),
    [](const testing::TestParamInfo<refusal_case>& info) { return std::string(info.param.what); });

TEST(WholeNumber, KeepsEighteenDigitsAndCapsMore) {
  EXPECT_EQ(study::whole_number("999999999999999999"), 999'999'999'999'999'999LL);
  // Leading zeros are not counted as digits: four zeros before eighteen nines still give the exact
  // value.
  EXPECT_EQ(study::whole_number("0000999999999999999999"), 999'999'999'999'999'999LL);
  EXPECT_EQ(study::whole_number("1000000000000000000"), 1'000'000'000'000'000'000LL);
  // These nines would overflow a signed 64-bit integer. The result stops at 10^18 instead, which
  // is still far above the list limits, so a caller's comparison refuses it as too large.
  EXPECT_EQ(study::whole_number("99999999999999999999"), 1'000'000'000'000'000'000LL);
  // Text that is no plain run of digits gives no value rather than 0, so a caller can tell it from
  // a written zero. A plus sign is enough for that.
  EXPECT_FALSE(study::whole_number("").has_value());
  EXPECT_FALSE(study::whole_number("+1").has_value());
}

// A decimal is rounded once to single precision, as the compiler rounds a
// program's constants. 1.0000000596046448 lies just above the midpoint
// 1 + 2^-24 between the floats 1 and 1 + 2^-23, so it rounds up; as a
// double it would be that midpoint exactly, which rounds to even, to 1.
TEST(PositiveSingle, RoundsTheDecimalOnce) {
  EXPECT_EQ(study::positive_single("0.0001"), 0.0001F);
  EXPECT_EQ(study::positive_single("+1e-4"), 1e-4F);
  // A decimal too large for a float gives the largest finite float, not infinity.
  EXPECT_EQ(study::positive_single("1e39"), 3.40282347e38F);
  // The sign is judged on the decimal, before the rounding: 1e-50 is positive and gives a value,
  // though that value is 0, while a written 0 gives none. A caller can therefore receive 0.
  EXPECT_EQ(study::positive_single("1e-50"), 0.0F);
  EXPECT_FALSE(study::positive_single("0").has_value());
  EXPECT_FALSE(study::positive_single("-1").has_value());
  EXPECT_FALSE(study::positive_single("nan").has_value());
  EXPECT_EQ(study::positive_single("1.0000000596046448"), 1.00000012F);
  // The midpoint is 1.000000059604644775390625, so this decimal, one less in its last digit than
  // the one above, lies below it and rounds down.
  EXPECT_EQ(study::positive_single("1.0000000596046447"), 1.0F);
  // Guards the premise of the test: if the way through a double did not give 1, the check of
  // 1.00000012 could not tell one rounding from two.
  ASSERT_EQ(static_cast<float>(1.0000000596046448), 1.0F) << "the double rounds to the midpoint";
}

// Takes the list through the real parser and then the limits, with N = 1 only to make the command
// line complete. Throws `refused` from whichever stage objects.
std::vector<int> counts(const std::string& list) {
  return study::subinterval_counts(parsed({"1", "--subintervals", list}), heatquad::study::heat_program(1));
}

TEST(SubintervalCounts, TakeEachCountAndTheTotalUpToTheirLimits) {
  EXPECT_EQ(counts("1000000"), std::vector<int>{1'000'000});
  EXPECT_THROW(counts("1000001"), refused);
  EXPECT_EQ(counts("1"), std::vector<int>{1});
  EXPECT_THROW(counts("0"), refused);
  // Ten counts from 10^6 down, and 45: 10^7 in all; 46 is one past.
  std::string list;
  // The counts differ by one because a repeated count would be refused for that reason instead.
  // They add up to 10^7 - 45 = 9999955, so a final 45 reaches the total exactly. The trailing
  // comma is there for that last count.
  for (int k = 0; k < 10; ++k) list += std::to_string(1'000'000 - k) + ",";
  EXPECT_EQ(counts(list + "45").size(), 11U);
  EXPECT_THROW(counts(list + "46"), refused);
}

TEST(SubintervalCounts, RefuseACountGivenTwiceWhateverItsSpelling) {
  // Counts are compared as numbers, so 0100 repeats 100, and the two need not be neighbours in the
  // list.
  EXPECT_THROW(counts("100,200,0100"), refused);
  EXPECT_EQ(counts("100,200,300").size(), 3U);
  try {
    counts("7,8,9,8");
    FAIL() << "took 8 twice";
  } catch (const refused& r) {
    EXPECT_STREQ(r.what(), "the count 8 is given twice");
  }
}

// The default list is the program's own count and four doublings: a
// count of a problem's own whose last doubling passes the bound is refused,
// and the message says where the count came from.
TEST(SubintervalCounts, HoldTheDefaultListToTheBounds) {
  // A copy, so that the changes to `subintervals` below stay within this test.
  heatquad::study::program p = heatquad::study::heat_program(2);
  // With no --subintervals on the command line the list is built from the program: 100 times 1, 2,
  // 4, 8 and 16.
  EXPECT_EQ(study::subinterval_counts(parsed({"2"}), p), (std::vector<int>{100, 200, 400, 800, 1600}));
  p.subintervals = 62500;  // 16 times that is 10^6
  EXPECT_EQ(study::subinterval_counts(parsed({"2"}), p).back(), 1'000'000);
  // The last doubling is 16 * 62501 = 1000016, and the message names that number, not the 62501 it
  // came from.
  p.subintervals = 62501;
  try {
    study::subinterval_counts(parsed({"2"}), p);
    FAIL() << "took 16 * 62501 subintervals";
  } catch (const refused& r) {
    EXPECT_STREQ(r.what(), "the count 1000016 is too large: at most 1000000 subintervals (the default list: n_steps "
                           "and four doublings of it)");
  }
}

const transient::study::program& transient1 = transient::study::transient_program(1);

// Writes the floats as a --steps list and reads them back through the parser, so the limits are
// tested on what a user could type.
std::vector<float> steps(const std::vector<float>& values) {
  std::string list;
  for (const float v : values) {
    char text[32];
    // Nine significant digits bring every float back unchanged. With fewer, neighbours made by
    // nextafter could print alike and be refused as duplicates, or land on the wrong side of a
    // limit.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    list += (list.empty() ? "" : ",") + std::string(text);
  }
  return study::study_steps(parsed({"1", "--steps", list}, study::transient_tool()), transient1);
}

// The shortest float step whose passes keep within the limit: the next
// shorter one makes more.
float shortest_step() {
  // Only an estimate, which may fall on either side of the limit. The first loop shortens it until
  // the passes exceed the limit, the second lengthens it one float at a time until they fit again.
  float step = static_cast<float>(0.02 / study::max_passes);
  while (transient::study::passes_at(transient1, step) <= study::max_passes) step = std::nextafter(step, 0.0F);
  while (transient::study::passes_at(transient1, step) > study::max_passes) step = std::nextafter(step, 1.0F);
  // The second loop's last move came from a step over the limit, so the next shorter float makes
  // too many passes; the first refusal in the next test relies on this.
  return step;
}

TEST(StudySteps, TakeEachStepAndTheTotalUpToTheirLimits) {
  const float shortest = shortest_step();
  EXPECT_EQ(steps({shortest}), std::vector<float>{shortest});
  EXPECT_THROW(steps({std::nextafter(shortest, 0.0F)}), refused);
  // The whole interval is the longest step; one float more is refused.
  EXPECT_EQ(steps({0.02F}), std::vector<float>{0.02F});
  EXPECT_THROW(steps({std::nextafter(0.02F, 1.0F)}), refused);
  // Two short steps within the total, and a third that passes it.
  const float next = std::nextafter(shortest, 1.0F);
  // The second step is the neighbouring float because the same step twice would be refused as a
  // repeat, whatever the total.
  const long double two = transient::study::passes_at(transient1, shortest) + transient::study::passes_at(transient1, next);
  ASSERT_LE(two, study::max_total_passes);
  EXPECT_EQ(steps({shortest, next}).size(), 2U);
  // Halving stops at the first step that takes the total past the limit, so twice that step was
  // still within it; the two checks below sit on either side. The loop must run at least once, or
  // `third * 2` would be 0.04, longer than the interval.
  float third = 0.02F;
  while (two + transient::study::passes_at(transient1, third) <= study::max_total_passes) third /= 2;
  EXPECT_THROW(steps({shortest, next, third}), refused);
  EXPECT_EQ(steps({shortest, next, third * 2}).size(), 3U);
}

// Two decimals of one stored step are the same step.
TEST(StudySteps, RefuseTwoSpellingsOfOneFloat) {
  try {
    // The decimals differ by 1e-12, while floats near 1e-4 lie about 7e-12 apart, so both are
    // stored as the same float. The message gives both spellings, since the texts alone do not
    // look equal.
    study::study_steps(parsed({"1", "--steps", "1e-4,0.000100000001"}, study::transient_tool()), transient1);
    FAIL() << "took one step twice";
  } catch (const refused& r) {
    EXPECT_STREQ(r.what(), "the step 0.000100000001 is given twice (1e-4 and 0.000100000001)");
  }
}

// The CSV beside the text is whole or absent: a study that stops without a
// result (the file never finished) leaves no file behind, and a finished
// one keeps it.
TEST(CsvOutput, LeavesNoPartOfACsvBehindAStudyWithoutAResult) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "recout-csv-output-test.csv";
  // Clears what an earlier run may have left, so that the file seen below is the one this test
  // made.
  std::filesystem::remove(file);
  command_line line = parsed({"1", "--csv-file", file.string()});
  {
    // The inner scope matters: the file's fate is settled when `csv` is destroyed, and here that
    // happens without a call of finish().
    study::csv_output csv(line);
    ASSERT_NE(csv.get(), nullptr);
    std::fputs("rule,subintervals\n", csv.get());
    // The file must exist at this point, or its absence after the scope would prove nothing about
    // removal.
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  EXPECT_FALSE(std::filesystem::exists(file)) << "an unfinished CSV was left behind";
  {
    study::csv_output csv(line);
    std::fputs("rule,subintervals\n", csv.get());
    // The one difference from the first scope: after this call the destructor leaves the file in
    // place.
    csv.finish();
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << "a finished CSV was removed";
  // Seventeen characters and a newline of one byte: the text has fully reached the file, not just
  // its name.
  EXPECT_EQ(std::filesystem::file_size(file), 18U);
  std::filesystem::remove(file);
}

TEST(Usage, StatesTheBoundsOfTheLists) {
  const std::string heat = study::usage_of(study::heat_tool());
  // The line break and the indent are part of the text searched for, so wrapping the usage
  // differently fails this test even where the numbers stay right.
  EXPECT_NE(heat.find("at most 1000000 each and\n                  10000000 in all"), std::string::npos) << heat;
  const std::string transient = study::usage_of(study::transient_tool());
  EXPECT_NE(transient.find("at most 10000000\n                  passes each and 20000000 in all"), std::string::npos)
      << transient;
  EXPECT_NE(transient.find("--report STEP DEST"), std::string::npos);
  EXPECT_NE(heat.find("at most 65536 bytes"), std::string::npos);
}

}  // namespace

#if defined(__GLIBC__)
namespace {

// A stream whose second write fails with EIO and whose others succeed, as a
// device that drops one block: the output loses part of what it was given,
// and the final flush itself succeeds.
struct lossy_device {
  // Calls made so far, the failing one included; `kept` below counts only the bytes of the calls
  // that succeeded.
  int writes = 0;
  std::size_t kept = 0;
};

ssize_t lossy_write(void* cookie, const char*, std::size_t size) {
  auto& device = *static_cast<lossy_device*>(cookie);
  // Counted before the comparison, so the first call is 1. A device that starts at 2 goes straight
  // to 3 and never meets the failure.
  if (++device.writes == 2) {
    errno = EIO;
    return -1;
  }
  device.kept += size;
  return static_cast<ssize_t>(size);
}

TEST(FinishOutput, AWriteLostBeforeTheLastFlushIsAFailure) {
  // The run without loss is the control: it shows that status 1 and the message come from the lost
  // write and not from the way the stream is set up.
  for (const bool lossy : {false, true}) {
    lossy_device device;
    device.writes = lossy ? 0 : 2;  // past the failing write: none fails
    // The stream holds a pointer to `device`, so the device must outlive it. There is no close
    // function because the device owns nothing.
    std::FILE* out = fopencookie(&device, "w", cookie_io_functions_t{nullptr, lossy_write, nullptr, nullptr});
    ASSERT_NE(out, nullptr);
    char buffer[4096];
    // Must come before any output. The buffer is smaller than the three blocks, so writes reach
    // the device while the text is still being put, and the failure comes before the last flush.
    // The array must stay alive until `out` is closed.
    ASSERT_EQ(std::setvbuf(out, buffer, _IOFBF, sizeof buffer), 0);
    const std::string block(4096, 'x');
    for (int k = 0; k < 3; ++k) std::fputs(block.c_str(), out);
    std::fputs("the last line\n", out);
    // 3 * 4096 and the 14 bytes of the last line: 12302 in all.
    const std::size_t given = 3 * block.size() + 14;
    char* said = nullptr;
    std::size_t said_size = 0;
    std::FILE* errors = open_memstream(&said, &said_size);
    ASSERT_NE(errors, nullptr);
    const int status = study::finish_output(out, "heatquad-study", errors);
    // Closing brings `said` and `said_size` up to date; before a flush or a close they need not
    // describe what was written.
    std::fclose(errors);
    const std::string message(said, said_size);
    // open_memstream allocates this memory and leaves it to the caller to free; `message` already
    // holds a copy.
    std::free(said);
    std::fclose(out);
    if (lossy) {
      EXPECT_LT(device.kept, given) << "a block lost";
      EXPECT_EQ(status, 1);
      // The message speaks of an earlier write because the last flush has no error of its own to
      // report: the failure is known only from before it.
      EXPECT_EQ(message, "heatquad-study: standard output: write failed: an earlier write failed\n");
    } else {
      EXPECT_EQ(device.kept, given);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(message, "");
    }
  }
}

}  // namespace
#else
// Bears the same name as the glibc test, so that the test is listed on each platform and shows as
// skipped rather than missing.
TEST(FinishOutput, AWriteLostBeforeTheLastFlushIsAFailure) {
  GTEST_SKIP() << "needs a stream of the test's own (glibc's fopencookie)";
}
#endif
