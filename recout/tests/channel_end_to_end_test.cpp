// The report channel as a user meets it: the probe program run with a file
// name, a device name, or no argument and the name typed on standard input;
// and as a failing machine treats it: full devices, failing system calls,
// hostile names and input.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <csignal>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <recout/recout.hpp>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::read_file;
using testkit::run;
using testkit::run_with_environment;
using testkit::scratch_directory;
using testkit::with_fault;

const std::string probe = REPORT_PROBE;
const std::string& question = testkit::destination_question;

// The probe's four records as a disk file holds them.
const std::string file_report =
    " probe\treport  \r\n"
    " \r\n"
    "    0.000000E+00        1.000000       -2.250000\r\n"
    "             .010         .012346       -1.500000\r\n";

// The same records on a device: no control column, CR LF between records
// and once at the end.
const std::string device_report =
    "probe\treport  \r\n"
    "\r\n"
    "   0.000000E+00        1.000000       -2.250000\r\n"
    "            .010         .012346       -1.500000\r\n";

TEST(Channel, WritesTheNamedFileWithoutAsking) {
  scratch_directory dir;
  const auto result = run(probe, {"report.txt"}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(dir / "report.txt"), file_report);
}

TEST(Channel, CutsAnExistingLongerFileToTheNewRecords) {
  scratch_directory dir;
  std::ofstream(dir / "old.txt") << std::string(5000, 'x');
  const auto result = run(probe, {"old.txt"}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(dir / "old.txt"), file_report);
}

// How a name is taken from the argument or the answer: its first 80 (79)
// bytes, then without the blanks around them; tabs stay.
struct name_case {
  const char* what;
  bool typed;
  std::string given;  // the argument, or the line typed
  std::string file;   // the file made
};

class NameOfTheFile : public testing::TestWithParam<name_case> {};

TEST_P(NameOfTheFile, IsCutThenTrimmed) {
  const name_case& c = GetParam();
  if (!testkit::posix_host && c.file.find('\t') != std::string::npos) GTEST_SKIP() << "no tab in a Windows file name";
  scratch_directory dir;
  const auto result = c.typed ? run(probe, {}, c.given, dir.path()) : run(probe, {c.given}, "", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / c.file), file_report);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

const std::string n76 = std::string(76, 'n') + ".txt";  // 80 bytes

INSTANTIATE_TEST_SUITE_P(
    Names, NameOfTheFile,
    testing::Values(name_case{"ArgumentPadded", false, "  padded.txt  ", "padded.txt"},
                    name_case{"ArgumentOfEightyBytes", false, n76, n76},
                    name_case{"ArgumentOfEightyOneBytes", false, n76 + "X", n76},
                    name_case{"ArgumentCutAtABlank", false, n76.substr(1) + " x", n76.substr(1)},
                    name_case{"ArgumentBlanksCountInTheLimit", false, "  " + n76, n76.substr(0, 78)},
                    name_case{"ArgumentTabsStay", false, " \ttab.txt\t ", "\ttab.txt\t"},
                    name_case{"AnswerPadded", true, "  typed.txt \r\n", "typed.txt"},
                    name_case{"AnswerOfSeventyNineBytes", true, n76.substr(1) + "\r\n", n76.substr(1)},
                    name_case{"AnswerOfEightyBytes", true, n76 + "\n", n76.substr(0, 79)},
                    name_case{"AnswerBlanksCountInTheLimit", true, "  " + n76 + "\n", n76.substr(0, 77)},
                    name_case{"AnswerEndingInACrBeyondTheLimit", true, n76 + "\r\n", n76.substr(0, 79)}),
    [](const testing::TestParamInfo<name_case>& info) { return std::string(info.param.what); });

// The byte limits of a name, 80 of an argument and 79 of an answer, never
// leave part of a UTF-8 character: the cut one is left out whole.
TEST(Channel, NeverCutsAUtf8CharacterOfAName) {
  scratch_directory dir;
  EXPECT_EQ(run(probe, {std::string(79, 'a') + "\xd1\x91.txt"}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / std::string(79, 'a')), file_report);
  EXPECT_EQ(run(probe, {}, std::string(78, 'q') + "\xd1\x91.txt\n", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / std::string(78, 'q')), file_report);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

// Once the channel is open, no record allocates: not to a file, not to a
// device, not to NUL.
TEST(Channel, ARecordAllocatesNothingOnceTheChannelIsOpen) {
  scratch_directory dir;
  for (const char* destination : {"report.txt", "CON", "NUL"}) {
    const auto result = run(ALLOCATION_PROBE, {destination}, "", dir.path());
    if (result.status == 3) GTEST_SKIP() << result.err;
    EXPECT_EQ(result.status, 0) << destination;
    EXPECT_EQ(result.err, "allocations: 0\n") << destination;
  }
}

TEST(Channel, FinishesTheReportWhenMainReturnsWithoutClosing) {
  // A name too long for a short-string buffer: a destroyed channel would be
  // seen by the sanitizers.
  scratch_directory dir;
  const auto result = run(probe, {"a-rather-long-report-name.txt", "no-close"}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(dir / "a-rather-long-report-name.txt"), file_report);
}

TEST(Channel, ARecordAfterCloseEndsTheRunAndKeepsTheReport) {
  scratch_directory dir;
  const auto result = run(probe, {"report.txt", "after-close"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1: a record was written after the report was closed\n");
  EXPECT_EQ(read_file(dir / "report.txt"), file_report);
}

TEST(Channel, ACloseBeforeAnyRecordClosesIt) {
  scratch_directory dir;
  const auto result = run(probe, {"report.txt", "close-first"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1: a record was written after the report was closed\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "report.txt")) << "nothing was opened";
}

// A program that never calls start asks for its destination and is still
// finished when main returns: the report is written out, and a failure to
// write it still ends the run with status 1.
TEST(Channel, FinishesAProgramThatNeverCalledStart) {
  scratch_directory dir;
  const auto result = run(probe, {"unused.txt", "no-start"}, "report.txt\n", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / "report.txt"), file_report);
  EXPECT_FALSE(std::filesystem::exists(dir / "unused.txt")) << "without start the argument is not seen";
  if (!testkit::posix_host) return;
  const auto full = run(probe, {"unused.txt", "no-start"}, "/dev/full\n", dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find(": unit 1 \"/dev/full\": write failed: No space left on device\n"), std::string::npos)
      << full.err;
}

// The messages name the program by its file name; on Windows without the
// executable suffix in whatever letter case it was given. POSIX names have
// no such suffix: the name is shown whole.
TEST(Channel, MessagesNameTheProgramWithoutItsSuffixInAnyCase) {
  scratch_directory dir;
  std::filesystem::copy_file(probe, dir / "PROBE.EXE");
  const auto result = run(dir / "PROBE.EXE", {"report.txt", "after-close"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  const std::string shown = testkit::posix_host ? "PROBE.EXE" : "PROBE";
  EXPECT_EQ(result.err, shown + ": unit 1: a record was written after the report was closed\n");
}

// Started with standard error closed, the program must not open its report
// as descriptor 2: its message would land inside the report. The message is
// lost instead, and the report stays as it was.
TEST(Channel, AClosedStandardErrorNeverBecomesTheReport) {
  scratch_directory dir;
  // Closed by the program itself, on every system.
  const auto closed = run(probe, {"report.txt", "no-stderr"}, "", dir.path());
  EXPECT_EQ(closed.status, 131);
  EXPECT_EQ(read_file(dir / "report.txt"), "") << "a fault writes out nothing more, and its message went nowhere";
  EXPECT_EQ(closed.err, "");
  if (!testkit::posix_host) return;
  // Closed by whoever started it.
  std::filesystem::remove(dir / "report.txt");
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" report.txt fault 2>&-", probe}, "", dir.path());
  EXPECT_EQ(result.status, 131);
  EXPECT_EQ(read_file(dir / "report.txt"), "");
}

// A report to a console that was closed when the run started fails as a
// write to a closed descriptor does: one line, status 1, and nothing at all
// where the closed one is standard error itself.
TEST(Channel, AConsoleClosedAtTheStartIsAFailure) {
  TESTKIT_NEEDS_POSIX();
  for (const std::string name : {"CON", "USER", "con.lst"}) {
    const auto closed = run("/bin/sh", {"-c", "exec \"$0\" " + name + " >&-", probe});
    EXPECT_EQ(closed.status, 1) << name;
    EXPECT_EQ(closed.err, "report_probe: unit 1 \"" + name + "\": write failed: Bad file descriptor\n");
  }
  const auto error_stream = run("/bin/sh", {"-c", "exec \"$0\" ERR 2>&-", probe});
  EXPECT_EQ(error_stream.status, 1);
  EXPECT_EQ(error_stream.out + error_stream.err, "");
  // The other console stays open: the report goes there.
  const auto other = run("/bin/sh", {"-c", "exec \"$0\" ERR >&-", probe});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.err, device_report);
}

// The library's message comes before the program's own C streams are
// written out: where standard output is a broken pipe, SIGPIPE ends the run
// then, and the message has been given.
TEST(Channel, AFailuresMessageComesBeforeTheProgramsOutput) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  for (const char* way : {"printf", "printf-fault"}) {
    const std::string destination = std::string(way) == "printf" ? "missing/report.txt" : "report.txt";
    const auto result = run("/bin/sh", {"-c", "{ sleep 0.2; \"$0\" " + destination + " " + way + "; } | true", probe},
                            "", dir.path());
    const std::string expected = std::string(way) == "printf"
                                     ? "report_probe: unit 1 \"missing/report.txt\": cannot open for writing: No such "
                                       "file or directory\n"
                                     : "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n";
    EXPECT_EQ(result.err, expected) << way;
  }
}

// A user's program built without exceptions writes its report through the
// header; arguments it would see thrown end its run with their reason,
// after the records before them.
TEST(UsersProgram, BuiltWithoutExceptions) {
  scratch_directory dir;
  const std::string records = " \x92\xae\xaa   5.000000E-01\r\n      1.250\r\n";
  const auto good = run(NO_EXCEPTIONS_PROBE, {"report.txt"}, "", dir.path());
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(read_file(dir / "report.txt"), records);
  const auto bad = run(NO_EXCEPTIONS_PROBE, {"report.txt", "bad"}, "", dir.path());
  EXPECT_EQ(bad.status, testkit::posix_host ? 128 + SIGABRT : 3);  // abort()'s status on Windows
  EXPECT_EQ(bad.err.substr(0, bad.err.find('\n') + 1), "no_exceptions_probe: a run of blanks takes 0 to 132 columns\n");
  EXPECT_EQ(read_file(dir / "report.txt"), records);
}

// A shared library of a user's own writes the report: the archive links
// into one.
TEST(UsersProgram, WritesFromASharedLibraryOfItsOwn) {
  scratch_directory dir;
  const auto result = run(SHARED_USER_PROBE, {"report.txt"}, "", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / "report.txt"), " from a shared library   2.500000E-01\r\n");
}

// When the library ends the run (a fault, a report that cannot be written),
// what the program printed with C stdio to a pipe is still written out.
TEST(Channel, AStopByTheLibraryKeepsTheProgramsOwnOutput) {
  scratch_directory dir;
  const auto fault = run(probe, {"report.txt", "printf-fault"}, "", dir.path());
  EXPECT_EQ(fault.status, 131);
  EXPECT_EQ(fault.out, "user output\n");
  if (!testkit::posix_host) return;
  const auto full = run(probe, {"/dev/full", "printf"}, "", dir.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "user output\n");
  EXPECT_NE(full.err.find("write failed: No space left on device"), std::string::npos) << full.err;
  // The console itself failing: its buffered output is not written again.
  const auto console = run("/bin/sh", {"-c", "exec \"$0\" CON printf > /dev/full", probe});
  EXPECT_EQ(console.status, 1);
  EXPECT_EQ(console.err, "report_probe: unit 1 \"CON\": write failed: No space left on device\n");
}

// Records from several threads are each written whole: every line of the
// report is one record, and each thread's records come in its order.
TEST(Channel, RecordsFromSeveralThreadsStayWhole) {
  scratch_directory dir;
  const auto result = run(probe, {"report.txt", "threads"}, "", dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  const auto records = testkit::split_records(read_file(dir / "report.txt"));
  ASSERT_EQ(records.size(), 4U + 40000U);
  int next[4] = {0, 0, 0, 0};
  for (std::size_t k = 4; k < 4 + 40000; ++k) {
    const std::string& r = records[k];
    // " thread" and two free-form reals, nothing of another record.
    std::istringstream words(r);
    std::string word;
    float thread = -1;
    float n = -1;
    ASSERT_TRUE(words >> word >> thread >> n) << r;
    ASSERT_EQ(word, "thread") << r;
    ASSERT_FALSE(words >> word) << r;
    ASSERT_TRUE(thread == 0 || thread == 1 || thread == 2 || thread == 3) << r;
    EXPECT_EQ(n, static_cast<float>(next[static_cast<int>(thread)]++)) << r;
  }
  for (const int n : next) EXPECT_EQ(n, 10000);
}

// One call of write_free_form is one step for the other threads, however
// many records it makes: a call that wraps into two records keeps them
// together while another thread writes, including one started after the
// first thread's records, which it wrote alone.
TEST(Channel, AWrappedCallStaysWholeBetweenThreads) {
  scratch_directory dir;
  const auto result = run(THREAD_PROBE, {"report.txt", "wrapped"}, "", dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  const auto records = testkit::split_records(read_file(dir / "report.txt"));
  ASSERT_EQ(records.size(), 60000U);
  const std::string first = " " + std::string(78, 'w');
  const std::string second = " " + std::string(22, 'w');
  int wrapped = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (records[k] == " single") continue;
    ASSERT_EQ(records[k], first) << k;
    ASSERT_LT(k + 1, records.size());
    ASSERT_EQ(records[k + 1], second) << "the second half of call " << wrapped << " stands apart from its first";
    ++k;
    ++wrapped;
  }
  EXPECT_EQ(wrapped, 20000);
}

// close_report while another thread writes: the worker's records before the
// close are written whole, and its next one ends the run as a record after
// the close does.
TEST(Channel, ACloseWhileAnotherThreadWritesLeavesWholeRecords) {
  scratch_directory dir;
  const auto result = run(THREAD_PROBE, {"report.txt", "closing"}, "", dir.path());
  ASSERT_EQ(result.status, 1) << "the worker wrote all its records before the close";
  EXPECT_EQ(result.err, "thread_probe: unit 1: a record was written after the report was closed\n");
  const auto records = testkit::split_records(read_file(dir / "report.txt"));
  for (std::size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(records[k], " worker" + std::string(15 - recout::render_free_form(static_cast<float>(k)).size(), ' ') +
                              recout::render_free_form(static_cast<float>(k)));
  }
}

// A child made by fork before the first record has an unopened channel of
// its own, and writes a report of its own.
TEST(Channel, AChildForkedBeforeTheFirstRecordWritesItsOwnReport) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  const auto result = run(THREAD_PROBE, {"parent.txt", "fork-first"}, "", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / "child.txt"), " the child's own\r\n");
  EXPECT_EQ(read_file(dir / "parent.txt"), " the parent's own\r\n");
}

// A run that one thread ends while other threads' records are in flight
// ends as that thread asks, and within a bound: no wait for a record that
// does not end, nor for an answer that is no longer needed. Each case runs
// under timeout(1), so that one that waits too long ends with 124; some run
// twenty times, since the threads meet differently each time.
struct ending_case {
  const char* what;
  const char* command;  // "$0" is the probe; prints the status of each run
  std::string statuses;
  std::string err;  // what standard error holds besides the C++ run-time's own words
  // The text of the numbered records that each report*.txt holds, whole and
  // in order from 1 (" record 1 2 K" or " worker K"); empty: not looked at.
  std::string numbered = "";
};

// A free-form record: `text` and reals rendered in their fields.
std::string free_form_record(const std::string& text, std::initializer_list<float> reals) {
  std::string record = " " + text;
  bool after_real = false;
  for (const float value : reals) {
    const std::string shown = recout::render_free_form(value);
    record += std::string((after_real ? 16 : 15) - shown.size(), ' ') + shown;
    after_real = true;
  }
  return record;
}

// Every report*.txt in `dir` holds whole records only, the numbered ones
// that the probe writes, from the first on, and none twice.
void expect_numbered_records(const std::filesystem::path& dir, const std::string& text) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("report", 0) != 0) continue;
    ++files;
    std::vector<std::string> records;
    try {
      records = testkit::split_records(read_file(entry.path()));
    } catch (const std::runtime_error&) {
      ADD_FAILURE() << name << " ends inside a record";
      continue;
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
      const auto n = static_cast<float>(k + 1);
      const std::string expected = text == "record" ? free_form_record("record", {1.0F, 2.0F, n})
                                                    : free_form_record(text, {n});
      if (records[k] != expected) {
        ADD_FAILURE() << name << " holds \"" << records[k] << "\" as record " << k + 1;
        break;
      }
    }
  }
  EXPECT_GT(files, 0) << "no report was written";
}

class RunEnding : public testing::TestWithParam<ending_case> {};

TEST_P(RunEnding, EndsAsTheEndingThreadAsksWithinABound) {
  TESTKIT_NEEDS_POSIX();
  const ending_case& c = GetParam();
  scratch_directory dir;
  const auto result = run("/bin/bash", {"-c", c.command, THREAD_PROBE}, "", dir.path());
  EXPECT_EQ(result.out, c.statuses);
  // Nothing may be said but what the case expects.
  std::string err;
  std::istringstream lines(result.err);
  for (std::string line; std::getline(lines, line);) {
    // The C++ run-time's words for an uncaught exception, the shell's for a
    // run that SIGABRT ended, and qemu-user's for the program it ran.
    if (line.find("terminate called after throwing") == 0 || line.find("  what():") == 0 ||
        line.find(" Aborted ") != std::string::npos || line.find("qemu: uncaught target signal") == 0) {
      continue;
    }
    err += line + "\n";
  }
  EXPECT_EQ(err, c.err);
  if (!c.numbered.empty()) expect_numbered_records(dir.path(), c.numbered);
}

const std::string twenty_aborts = [] {
  std::string s;
  for (int k = 0; k < 20; ++k) s += "134\n";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnding,
    testing::Values(
        // Terminate finishes the report: main's next record waits for the
        // abort instead of failing after the close.
        ending_case{"AWorkerThrowsWhileMainWrites",
                    "for k in $(seq 20); do timeout 10 \"$0\" report.txt worker-throws; echo $?; done",
                    twenty_aborts, ""},
        // A worker blocked on a pipe that is never read holds the channel:
        // terminate waits for it two seconds, not until the reader goes
        // (which would end the probe by SIGPIPE, 141).
        ending_case{"MainThrowsWhileAWorkerIsBlocked",
                    "timeout 20 \"$0\" CON blocked-throws > >(sleep 8 >/dev/null 2>&1); echo $?", "134\n", ""},
        // exit waits as long, then says the report could not be finished.
        ending_case{"MainExitsWhileAWorkerIsBlocked", "timeout 20 \"$0\" CON blocked-exits > >(sleep 8 >/dev/null 2>&1); echo $?",
                    "1\n",
                    "thread_probe: unit 1: the report could not be finished: another thread's record did not end "
                    "within 2 s\n"},
        // A returning program no longer needs the destination's name: the
        // run ends at once, though standard input stays open.
        ending_case{"MainReturnsWhileAWorkerAsks",
                    "timeout 20 \"$0\" - asking-returns < <(sleep 8 2>/dev/null) >/dev/null; echo $?", "0\n", ""},
        // exit from a signal handler on the thread inside a record finishes
        // the report without waiting for itself, up to a whole record.
        ending_case{"ASignalHandlerExitsInsideARecord",
                    "for k in $(seq 20); do timeout 10 \"$0\" report$k.txt alarm-exits; echo $?; done",
                    [] {
                      std::string s;
                      for (int k = 0; k < 20; ++k) s += "3\n";
                      return s;
                    }(),
                    "", "record"}),
    [](const testing::TestParamInfo<ending_case>& info) { return std::string(info.param.what); });

#if !defined(_WIN32)
// The end of the run after the report's close: another thread's records
// wait for the end instead of failing, for as long as the end does not wait
// for them, and a record or a fork on the exiting thread (an atexit handler
// that runs after the library's) neither waits for itself nor fails
// otherwise than a record after the close does.
INSTANTIATE_TEST_SUITE_P(
    AfterTheClose, RunEnding,
    testing::Values(ending_case{"AWorkerWritesWhileMainExits",
                                "for k in $(seq 20); do timeout 10 \"$0\" report$k.txt exit-while-writing; echo $?; done",
                                [] {
                                  std::string s;
                                  for (int k = 0; k < 20; ++k) s += "0\n";
                                  return s;
                                }(),
                                "", "worker"},
                    // A worker that the end of the run waits for (a static
                    // thread pool, joined at exit) cannot wait for that end:
                    // its record after the close ends the run after 2 s.
                    ending_case{"AnAtexitHandlerWaitsForAWriter",
                                "timeout 10 \"$0\" report.txt exit-joins-writer; echo $?", "1\n",
                                "thread_probe: unit 1: a record was written after the report was closed\n", "worker"},
                    ending_case{"AnAtexitHandlerWritesARecord", "timeout 10 \"$0\" report.txt exit-then-record; echo $?",
                                "1\n", "thread_probe: unit 1: a record was written after the report was closed\n"},
                    ending_case{"AnAtexitHandlerForks", "timeout 10 \"$0\" report.txt exit-then-fork; echo $?", "1\n",
                                "thread_probe: unit 1: a record was written after the report was closed\n"}),
    [](const testing::TestParamInfo<ending_case>& info) { return std::string(info.param.what); });

// The offsets at which the records of a disk file's bytes end, after each
// CR LF.
std::vector<std::size_t> record_ends(const std::string& bytes) {
  std::vector<std::size_t> ends;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ends.push_back(at + 2);
  }
  return ends;
}

// exit from a signal handler inside a record, at a chosen write of the
// report's file: the fault shim raises the signal just before that write,
// or as the write returns (where a signal that comes during a write
// arrives). Every write is of a full buffer of 1024 bytes but the last, at
// the close, and the record being stored is cut where the buffer ends.
struct signal_exit_case {
  const char* what;
  const char* form;  // what the probe writes
  int write;         // the write of the file, from 1
  bool after;        // raised as the write returns
};

class SignalExit : public testing::TestWithParam<signal_exit_case> {};

// The file then holds the report up to the end of a whole record. Before
// write n, the file holds the first n - 1 buffers, and the one it is about
// to write is added up to its last record's end; where that buffer ends no
// record, the record of which the file holds a part is written whole. After
// write n, the record that the write cut is written whole. Nothing is
// written twice.
TEST_P(SignalExit, ASignalHandlerExitsInsideARecordLeavingWholeRecords) {
  const signal_exit_case& c = GetParam();
  scratch_directory dir;
  const auto complete = run(THREAD_PROBE, {"complete.txt", "signal-exits", c.form}, "", dir.path());
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string report = read_file(dir / "complete.txt");
  const std::vector<std::size_t> ends = record_ends(report);
  const std::size_t written = static_cast<std::size_t>(c.write - 1) * 1024;
  const std::size_t buffered = std::min(written + 1024, report.size());
  ASSERT_GT(report.size(), written) << "the report has no write " << c.write;
  // A full buffer's write, which is meant to cut a record.
  if (buffered < report.size()) {
    ASSERT_EQ(std::count(ends.begin(), ends.end(), c.after ? buffered : written), 0) << "the write cuts no record";
  }
  std::size_t expected = 0;
  if (c.after) {
    expected = *std::lower_bound(ends.begin(), ends.end(), buffered);
  } else {
    const auto last = std::upper_bound(ends.begin(), ends.end(), buffered);
    expected = last != ends.begin() && *(last - 1) > written ? *(last - 1)
                                                            : *std::upper_bound(ends.begin(), ends.end(), written);
  }

  std::vector<std::string> plan{"FAULT_CALL=write", "FAULT_RAISE=" + std::to_string(SIGUSR1),
                                "FAULT_AFTER=" + std::to_string(c.write - 1), "FAULT_TIMES=1"};
  if (c.after) plan.emplace_back("FAULT_RAISE_AFTER=1");
  const auto cut = run_with_environment(THREAD_PROBE, {"cut.txt", "signal-exits", c.form}, with_fault(plan), "",
                                        dir.path());
  EXPECT_EQ(cut.status, 3) << cut.err;
  EXPECT_EQ(cut.err, "");
  const std::string held = read_file(dir / "cut.txt");
  EXPECT_EQ(held.size(), expected);
  EXPECT_TRUE(held == report.substr(0, expected)) << "the file is not the report's first " << expected << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SignalExit,
    testing::Values(signal_exit_case{"FreeFormBeforeTheThirdWrite", "free-form", 3, false},
                    signal_exit_case{"FreeFormAsTheThirdWriteReturns", "free-form", 3, true},
                    // Records of 1502 bytes: the second buffer ends the first.
                    signal_exit_case{"LongRecordsBeforeTheSecondWrite", "long", 2, false},
                    signal_exit_case{"LongRecordsAsTheSecondWriteReturns", "long", 2, true},
                    // Records of 2114 bytes: the second buffer is the middle
                    // of the first, and ends none.
                    signal_exit_case{"LongestRecordsBeforeTheSecondWrite", "longest", 2, false},
                    signal_exit_case{"LongestRecordsAsTheSecondWriteReturns", "longest", 2, true},
                    signal_exit_case{"LongestRecordsBeforeTheThirdWrite", "longest", 3, false},
                    // The only write, in close_report.
                    signal_exit_case{"CloseBeforeItsWrite", "closing", 1, false},
                    signal_exit_case{"CloseAsItsWriteReturns", "closing", 1, true},
                    // The last write, which the library's own exit handler
                    // makes after main returns: the handler's exit runs no
                    // exit handler a second time, so the signal waits for
                    // the report to be finished.
                    signal_exit_case{"FreeFormBeforeTheWriteAtExit", "free-form", 55, false},
                    signal_exit_case{"LongRecordsBeforeTheWriteAtExit", "long", 30, false},
                    signal_exit_case{"LongestRecordsBeforeTheWriteAtExit", "longest", 21, false}),
    [](const testing::TestParamInfo<signal_exit_case>& info) { return std::string(info.param.what); });

// A signal handler that interrupts a record of its own thread and writes a
// record or forks would wait for itself: the run ends with a message
// instead, within the bound of timeout(1).
TEST(Channel, ASignalHandlersRecordOrForkInsideARecordEndsTheRun) {
  const struct {
    const char* way;
    std::string message;
  } cases[] = {{"signal-writes", "a record was written by a signal handler inside a record of the same thread"},
               {"signal-forks", "fork was called by a signal handler inside a record of the same thread"}};
  for (const auto& c : cases) {
    scratch_directory dir;
    // The shim preloaded into the probe alone, through env(1).
    std::vector<std::string> arguments{"10", "/usr/bin/env"};
    for (const std::string& setting :
         with_fault({"FAULT_CALL=write", "FAULT_RAISE=" + std::to_string(SIGUSR1), "FAULT_TIMES=1"})) {
      arguments.push_back(setting);
    }
    arguments.insert(arguments.end(), {THREAD_PROBE, "report.txt", c.way});
    const auto result = run("/usr/bin/timeout", arguments, "", dir.path());
    EXPECT_EQ(result.status, 1) << c.way;
    EXPECT_EQ(result.err, "thread_probe: unit 1: " + c.message + "\n");
  }
}
#endif

// A child made by fork after records were buffered does not write them a
// second time when it exits; a record in the child is refused.
TEST(Channel, AForkedChildDoesNotWriteTheParentsRecords) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  const auto forked = run(probe, {"report.txt", "fork"}, "", dir.path());
  EXPECT_EQ(forked.status, 0) << forked.err;
  EXPECT_EQ(forked.out, "child 0\n");
  EXPECT_EQ(read_file(dir / "report.txt"), file_report);
  const auto recorded = run(probe, {"other.txt", "fork-record"}, "", dir.path());
  EXPECT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.out, "child 1\n");
  EXPECT_EQ(recorded.err, "report_probe: unit 1: a record was written after the report was closed\n");
  EXPECT_EQ(read_file(dir / "other.txt"), file_report);
}

#if defined(_WIN32)
// Names as the user wrote them: a Cyrillic name given as the argument (from
// the wide command line, whatever the ANSI code page) and the same name
// typed in code page 866 (the OEM code page of a Russian system, read from a
// pipe) make the same file.
TEST(Channel, ACyrillicNameGivenOrTypedMakesTheSameFile) {
  scratch_directory dir;
  const std::filesystem::path name(u8"\u043e\u0442\u0447\u0451\u0442.txt");  // "отчёт.txt"
  const std::u8string utf8 = name.u8string();
  const auto given = run(probe, {std::string(utf8.begin(), utf8.end())}, "", dir.path());
  EXPECT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(read_file(dir.path() / name), file_report);
  if (GetOEMCP() != 866) GTEST_SKIP() << "the OEM code page is " << GetOEMCP() << ", not 866 (run under LC_ALL=ru_RU.UTF-8)";
  std::filesystem::remove(dir.path() / name);
  const auto typed = run(probe, {}, "\xae\xe2\xe7\xf1\xe2.txt\n", dir.path());
  EXPECT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(read_file(dir.path() / name), file_report);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}
#endif

TEST(Channel, AnUncaughtExceptionKeepsTheRecordsWrittenBeforeIt) {
  scratch_directory dir;
  const auto result = run(probe, {"report.txt", "throw"}, "", dir.path());
  EXPECT_EQ(result.status, testkit::posix_host ? 128 + SIGABRT : 3);  // abort()'s status on Windows
  EXPECT_NE(result.err.find("one value per fixed-point field"), std::string::npos) << result.err;
  EXPECT_EQ(read_file(dir / "report.txt"), file_report);
}

struct device_case {
  const char* name;
  enum { standard_output, standard_error, nowhere } stream;
};

class DeviceName : public testing::TestWithParam<device_case> {};

TEST_P(DeviceName, SendsTheReportToItsStream) {
  scratch_directory dir;
  std::filesystem::create_directory(dir / "reports");
  const auto result = run(probe, {GetParam().name}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, GetParam().stream == device_case::standard_output ? device_report : "");
  EXPECT_EQ(result.err, GetParam().stream == device_case::standard_error ? device_report : "");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "reports")) << "no file is made for a device";
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceName,
    testing::Values(device_case{"CON", device_case::standard_output}, device_case{"con", device_case::standard_output},
                    device_case{"con.txt", device_case::standard_output},
                    device_case{"USER", device_case::standard_output},
                    device_case{"reports/Con.lst", device_case::standard_output},
                    device_case{"ERR", device_case::standard_error}, device_case{"err.log", device_case::standard_error},
                    device_case{"NUL", device_case::nowhere}, device_case{"reports/NUL", device_case::nowhere}),
    [](const testing::TestParamInfo<device_case>& info) { return testkit::test_name(info.param.name); });

#if defined(_WIN32)
// The names the Windows system takes for its devices are the devices here too.
INSTANTIATE_TEST_SUITE_P(
    WindowsNames, DeviceName,
    testing::Values(device_case{"CON:", device_case::standard_output},
                    device_case{"con .txt", device_case::standard_output},
                    device_case{"con.txt.", device_case::standard_output},
                    device_case{"C:CON", device_case::standard_output}, device_case{"NUL:", device_case::nowhere},
                    device_case{"c:nul", device_case::nowhere}),
    [](const testing::TestParamInfo<device_case>& info) { return testkit::test_name(info.param.name); });
#endif

// A device name in a directory part names a directory, not the device.
TEST(Channel, ADeviceNameOnlyCountsAsTheLastComponent) {
  TESTKIT_NEEDS_POSIX();
  for (const std::string directory : {"nul.d", "con.d", "CON"}) {
    scratch_directory dir;
    std::filesystem::create_directory(dir / directory);
    const auto result = run(probe, {directory + "/report"}, "", dir.path());
    EXPECT_EQ(result.status, 0) << directory;
    EXPECT_EQ(result.out, "") << directory;
    EXPECT_EQ(read_file(dir / directory / "report"), file_report) << directory;
  }
}

TEST(Question, IsAskedAgainAfterABlankAnswer) {
  const auto result = run(probe, {}, "   \ncon\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, question + question + device_report);
  EXPECT_EQ(result.err, "");
}

TEST(Question, IsAskedWhenTheArgumentIsBlank) {
  const auto result = run(probe, {"   "}, "CON\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, question + device_report);
}

TEST(Question, ReadsPastAnEndlessAnswerKeepingItsStart) {
  // 100,000 bytes with no line end: the first 79 characters name the file.
  scratch_directory dir;
  const std::string name = std::string(79, 'b');
  const auto result = run(probe, {}, std::string(100'000, 'b'), dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / name), file_report);
}

TEST(Question, LeavesTheNextLineForTheNextProgram) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  const auto result = run("/bin/sh", {"-c", "\"$0\" && \"$0\"", probe}, "first.txt\nsecond.txt\n", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / "first.txt"), file_report);
  EXPECT_EQ(read_file(dir / "second.txt"), file_report);
}

TEST(Question, StopsWhenStandardInputEnds) {
  for (const std::string input : {"", "  \n", "\n\n", "  "}) {
    const auto result = run(probe, {}, input);
    EXPECT_EQ(result.status, 1) << input;
    EXPECT_EQ(result.err, "report_probe: unit 1: standard input ended while asking for the file name\n");
    EXPECT_EQ(result.out.find(question), 0U);
  }
}

TEST(Question, AcceptsALastLineWithoutLineEnd) {
  const auto result = run(probe, {}, "con");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, question + device_report);
}

TEST(Question, RefusesANameWithANulByte) {
  for (const std::string& answer : {std::string("CON\0.txt\n", 9), std::string("out.txt\0junk\n", 13)}) {
    scratch_directory dir;
    const auto result = run(probe, {}, answer, dir.path());
    EXPECT_EQ(result.status, 1);
    const std::string shown = answer.substr(0, answer.find('\0')) + "\\x00" + answer.substr(answer.find('\0') + 1);
    EXPECT_EQ(result.err, "report_probe: unit 1 \"" + shown.substr(0, shown.size() - 1) +
                              "\": a file name cannot contain a NUL byte\n");
    EXPECT_EQ(result.out, question);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(Question, ReportsAReadErrorWithItsReason) {
  TESTKIT_NEEDS_POSIX();
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" < /", probe});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"standard input\": cannot read the file name: Is a directory\n");
}

TEST(Question, ReportsAFailedQuestion) {
  TESTKIT_NEEDS_POSIX();
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" > /dev/full", probe}, "con\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "report_probe: unit 1 \"standard output\": cannot ask for the file name: No space left on device\n");
}

TEST(ChannelFailure, NamesAMissingDirectory) {
  scratch_directory dir;
  const auto result = run(probe, {"missing/report.txt"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "report_probe: unit 1 \"missing/report.txt\": cannot open for writing: No such file or directory\n");
}

TEST(ChannelFailure, NamesADirectory) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  std::filesystem::create_directory(dir / "folder");
  const auto result = run(probe, {"folder"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"folder\": cannot open for writing: Is a directory\n");
}

// Every byte below 0x20 and DEL are escaped in a message; the blank, the
// other printable bytes and those from 0x80 stand as they are.
TEST(ChannelFailure, EscapesControlCharactersInTheName) {
  TESTKIT_NEEDS_POSIX();
  const struct {
    std::string name;
    std::string shown;
  } names[] = {{"nodir/a\nfake: unit 1 \"x\": ok\t\x1b[31m", "nodir/a\\nfake: unit 1 \"x\": ok\\t\\x1b[31m"},
               {"nodir/\x01\x1f \x7e\x7f\x80\xff", "nodir/\\x01\\x1f ~\\x7f\x80\xff"}};
  for (const auto& n : names) {
    const auto result = run(probe, {n.name});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "report_probe: unit 1 \"" + n.shown + "\": cannot open for writing: No such file or directory\n");
  }
}

TEST(ChannelFailure, ReportsAFullDisk) {
  TESTKIT_NEEDS_POSIX();
  const auto result = run(probe, {"/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"/dev/full\": write failed: No space left on device\n");
}

// A write of the file that fails, its disk full: the file is cut back to
// the end of its last whole record, never left inside one, and the run
// fails. The probe's report is 1,921 bytes in two writes, the first of
// which ends inside the 57th record of 18 bytes.
TEST(ChannelFailure, AFailedWriteLeavesTheFileWithWholeRecords) {
  TESTKIT_NEEDS_POSIX();
  scratch_directory dir;
  const auto complete = run(probe, {"complete.txt", "many"}, "", dir.path());
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string report = read_file(dir / "complete.txt");
  const struct {
    std::vector<std::string> plan;
    std::size_t kept;
  } cases[] = {{{"FAULT_CALL=write", "FAULT_ERRNO=28"}, 0},
               {{"FAULT_CALL=write", "FAULT_ERRNO=28", "FAULT_AFTER=1"}, 56 * 18},
               {{"FAULT_CALL=write", "FAULT_ERRNO=0", "FAULT_AFTER=1"}, 56 * 18}};
  for (const auto& c : cases) {
    const auto result = run_with_environment(probe, {"r.txt", "many"}, with_fault(c.plan), "", dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "report_probe: unit 1 \"r.txt\": write failed: No space left on device\n");
    const std::string held = read_file(dir / "r.txt");
    EXPECT_EQ(held.size(), c.kept) << c.plan.back();
    EXPECT_TRUE(held == report.substr(0, c.kept)) << c.plan.back();
  }
}

TEST(ChannelFailure, ReportsAFullConsole) {
  TESTKIT_NEEDS_POSIX();
  // The console itself is a full device.
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" CON > /dev/full", probe});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"CON\": write failed: No space left on device\n");
}

// A FIFO is not a regular file: one whose synchronisation is refused as
// unsupported or as on a read-only file system still takes the report.
TEST(ChannelFailure, ANamedFifoIsWrittenAndNeedsNoSync) {
  TESTKIT_NEEDS_POSIX();
  for (const char* refusal : {"22", "30"}) {
    scratch_directory dir;
    const auto result = run_with_environment(
        "/bin/sh", {"-c", "mkfifo fifo && { cat fifo > copy & \"$0\" fifo; status=$?; wait; exit $status; }", probe},
        with_fault({"FAULT_CALL=fsync", std::string("FAULT_ERRNO=") + refusal}), "", dir.path());
    EXPECT_EQ(result.status, 0) << refusal << ": " << result.err;
    EXPECT_EQ(read_file(dir / "copy"), file_report) << refusal;
  }
}

// A system call that fails, made to fail by the fault shim.
struct system_fault {
  const char* what;
  std::vector<std::string> plan;  // the shim's settings
  std::vector<std::string> arguments;
  std::string input;
  int status;
  std::string message;  // after "report_probe: unit 1"
};

class SystemFault : public testing::TestWithParam<system_fault> {};

TEST_P(SystemFault, IsReportedOnOneLine) {
  TESTKIT_NEEDS_POSIX();
  const system_fault& c = GetParam();
  scratch_directory dir;
  const auto result = run_with_environment(probe, c.arguments, with_fault(c.plan), c.input, dir.path());
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.status == 0 ? "" : "report_probe: unit 1" + c.message + "\n");
  if (c.status == 0) {
    EXPECT_EQ(read_file(dir / "r.txt"), file_report);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SystemFault,
    testing::Values(
        system_fault{"WriteTakesNothing", {"FAULT_CALL=write", "FAULT_ERRNO=0"}, {"r.txt"}, "", 1,
                     " \"r.txt\": write failed: No space left on device"},
        system_fault{"WriteFailsAfterTheFirstBuffer",
                     {"FAULT_CALL=write", "FAULT_ERRNO=28", "FAULT_AFTER=1"},
                     {"r.txt", "many"},
                     "",
                     1,
                     " \"r.txt\": write failed: No space left on device"},
        system_fault{"ConsoleWriteTakesNothing", {"FAULT_CALL=write", "FAULT_ERRNO=0", "FAULT_FD=1"}, {"CON"}, "", 1,
                     " \"CON\": write failed: No space left on device"},
        system_fault{"SyncFails", {"FAULT_CALL=fsync", "FAULT_ERRNO=5"}, {"r.txt"}, "", 1,
                     " \"r.txt\": write failed: Input/output error"},
        system_fault{"SyncFindsTheDiskFull", {"FAULT_CALL=fsync", "FAULT_ERRNO=28"}, {"r.txt"}, "", 1,
                     " \"r.txt\": write failed: No space left on device"},
        system_fault{"SyncIsNotSupported", {"FAULT_CALL=fsync", "FAULT_ERRNO=22"}, {"r.txt"}, "", 0, ""},
        // A read-only file system excuses a device from synchronising, never
        // a regular file.
        system_fault{"SyncFindsARegularFileReadOnly", {"FAULT_CALL=fsync", "FAULT_ERRNO=30"}, {"r.txt"}, "", 1,
                     " \"r.txt\": write failed: Read-only file system"},
        system_fault{"CloseFails", {"FAULT_CALL=close", "FAULT_ERRNO=5"}, {"r.txt"}, "", 1,
                     " \"r.txt\": close failed: Input/output error"},
        system_fault{"ReadFails", {"FAULT_CALL=read", "FAULT_ERRNO=5", "FAULT_FD=0"}, {}, "r.txt\n", 1,
                     " \"standard input\": cannot read the file name: Input/output error"},
        system_fault{"ReadIsInterrupted", {"FAULT_CALL=read", "FAULT_ERRNO=4", "FAULT_FD=0", "FAULT_TIMES=3"}, {},
                     "r.txt\n", 0, ""}),
    [](const testing::TestParamInfo<system_fault>& info) { return std::string(info.param.what); });

// The printer and the serial line, in a mount namespace of the test's own
// with a private /dev: the host's devices are never touched.
class HostDevice : public testing::Test {
 protected:
  void SetUp() override {
    TESTKIT_NEEDS_POSIX();
    const auto probe_namespace = run("/usr/bin/unshare", {"--mount", "--propagation", "private", "/bin/true"});
    if (probe_namespace.status != 0) GTEST_SKIP() << "no private mount namespace here (needs root): " << probe_namespace.err;
  }

  // Runs the probe with `name` where /dev holds only the files `devices`;
  // standard output is what the devices received.
  static testkit::outcome in_private_dev(const std::string& name, const std::string& devices) {
    const std::string script =
        "mount -t tmpfs tmpfs /dev && for d in $2; do : > /dev/$d; done && \"$0\" \"$1\" || exit $?; "
        "for d in $2; do cat /dev/$d; done";
    return run("/usr/bin/unshare", {"--mount", "--propagation", "private", "/bin/sh", "-c", script, probe, name, devices});
  }
};

TEST_F(HostDevice, PrinterAndSerialLineReceiveTheDeviceForm) {
  for (const std::string name : {"PRN", "lpt1.txt"}) {
    const auto result = in_private_dev(name, "lp0");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, device_report) << name;
  }
  for (const std::string name : {"COM1", "aux", "Line.out"}) {
    const auto result = in_private_dev(name, "ttyS0");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, device_report) << name;
  }
}

TEST_F(HostDevice, AMissingDeviceIsNamedAndNotCreated) {
  const struct {
    const char* name;
    const char* device;
  } devices[] = {{"PRN", "/dev/lp0"}, {"lpt1.txt", "/dev/lp0"}, {"COM1", "/dev/ttyS0"}, {"aux", "/dev/ttyS0"}};
  for (const auto& d : devices) {
    const auto result = in_private_dev(d.name, "");
    EXPECT_EQ(result.status, 1) << d.name;
    EXPECT_EQ(result.err, std::string("report_probe: unit 1 \"") + d.name + " (" + d.device +
                              ")\": cannot open for writing: No such file or directory\n");
  }
}

}  // namespace
