// recout-plot against hostile reports and failing systems: cut, unreadable
// and endless input, a failing standard output, a bad TMPDIR, and a fake
// gnuplot that crashes, fails, draws nothing or never ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "process.hpp"

namespace {

using testkit::read_file;
using testkit::run;
using testkit::run_with_environment;
using testkit::scratch_directory;

// A directory with transient3's report, t3.txt.
class WithReport : public testing::Test {
 protected:
  // Runs before each test. A failed assertion here keeps the test body from running, so the tests
  // can count on t3.txt and on report being filled.
  void SetUp() override {
    ASSERT_EQ(run(TRANSIENT3, {"t3.txt"}, "", dir.path()).status, 0);
    report = read_file(dir / "t3.txt");
  }

  // Binary mode keeps the bytes as given, so a report cut at a chosen offset has that length on
  // disk. An existing file of the name is replaced, and the stream is closed before the call
  // returns.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  // recout-plot runs inside the scratch directory and gets the bare name, so the expected messages
  // can say "cut.txt" without a path that changes from run to run.
  testkit::outcome data_of(const std::string& name) const { return run(RECOUT_PLOT, {"--data", name}, "", dir.path()); }

  scratch_directory dir;
  // The bytes of t3.txt, for tests that write a cut copy of it.
  std::string report;
};

TEST_F(WithReport, RefusesAReportCutInsideALine) {
  // The heading has 51 bytes with its line end, each row 50: byte 198 lies
  // in the fourth line.
  write("cut.txt", report.substr(0, 198));
  // The first three lines take 51 + 2 * 50 = 151 bytes, so 47 bytes of the fourth are left and its
  // line end is gone. Its last number might lack digits and still look like a number, which is why
  // a missing line end is refused.
  const auto result = data_of("cut.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "recout-plot: cut.txt: line 4: the report is cut short: its last line has no line end\n");
  // The two whole rows before the cut are not printed either: a refused report gives no partial
  // output.
  EXPECT_EQ(result.out, "");
}

TEST_F(WithReport, TakesAReportCutAtARecordEnd) {
  // 51 + 3 * 50 = 201 bytes: the heading and three whole rows. Cut at a line end, a report cannot
  // be told from a short one, so it is accepted and gives three rows.
  write("short.txt", report.substr(0, 201));
  const auto result = data_of("short.txt");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "# t\tI\tU\n0\t0\t0\n0.0009999999\t0.03014715\t1.031502\n0.001999999\t-0.02310001\t0.1831986\n");
}

struct bad_input {
  const char* what;
  // The whole content of the file. It is a std::string because some cases build it at run time, up
  // to ten million bytes.
  std::string bytes;
  std::string message;  // after "recout-plot: bad.txt: "
};

// Joins the fixture with the report and its helpers to a parameter. GoogleTest needs
// WithParamInterface here, since WithReport already derives from Test.
class RefusesBadInput : public WithReport, public testing::WithParamInterface<bad_input> {};

TEST_P(RefusesBadInput, NamingTheLine) {
  write("bad.txt", GetParam().bytes);
  const auto result = data_of("bad.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "recout-plot: bad.txt: " + GetParam().message + "\n");
  EXPECT_EQ(result.out, "");
}

// A good first line for most of the cases, so that recout-plot takes the file for a report and the
// bad line is number 2.
const std::string heading = "              t            I(t)             U(t)\r\n";

// 1.0E+999 is too large even for a double, while 1.0E+39 and -3.402824E+38 fit a double but lie
// beyond the largest single-precision number, about 3.4028235E+38. The messages quote the line
// without its line end, at most 60 bytes of it and then "...", with control bytes written as
// escapes.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusesBadInput,
    testing::Values(
        bad_input{"OutOfRangeNumber", heading + "   0.000000E+00    1.0E+999    0.000000E+00\r\n",
                  "line 2: a number beyond the range of any report: \"   0.000000E+00    1.0E+999    0.000000E+00\""},
        bad_input{"BeyondSinglePrecision", heading + "   1.0E+39    1.0    1.0\r\n",
                  "line 2: a number beyond the range of any report: \"   1.0E+39    1.0    1.0\""},
        bad_input{"NegativeBeyondSinglePrecision", heading + "   1.0    -3.402824E+38    1.0\r\n",
                  "line 2: a number beyond the range of any report: \"   1.0    -3.402824E+38    1.0\""},
        bad_input{"HugeLine", heading + std::string(10'000'000, 'x') + "\n",
                  "line 2: longer than any line of a report: \"" + std::string(60, 'x') + "...\""},
        bad_input{"ManyNumbersOnOneLine", heading + [] {
          // 800,000 times four bytes is a line of 3,200,000 bytes. Each word of it is a valid
          // number, so the length alone must cause the refusal.
          std::string line;
          for (int k = 0; k < 800'000; ++k) line += " 1.0";
          return line + "\n";
        }(),
                  "line 2: longer than any line of a report: \"" + [] {
                    // 15 times four bytes are the 60 bytes that a message quotes.
                    std::string shown;
                    for (int k = 0; k < 15; ++k) shown += " 1.0";
                    return shown;
                  }() + "...\""},
        bad_input{"ControlBytesAreEscaped", heading + "\x1b[2J\tcleared\r\n",
                  "line 2: not a heading or a row of a report: \"\\x1b[2J\\tcleared\""},
        bad_input{"LongBadLineIsCut", std::string(100, 'y') + "\n",
                  "line 1: not a heading or a row of a report: \"" + std::string(60, 'y') + "...\""}),
    [](const testing::TestParamInfo<bad_input>& info) { return std::string(info.param.what); });

// A study whose every error is zero has nothing for logarithmic axes: one
// line and status 1, before gnuplot is ever run. The tools print their
// extended type's values below a double's range as they are: such an error
// is no zero. Unstable steps whose every value is zero give no state to
// draw either.
TEST_F(WithReport, AStudyOfZeroErrorsIsNothingToDraw) {
  const std::string heat = "rule,subintervals,integral,heat,error,relative_error,order,passes,floor,breakpoint,arithmetic,"
                           "program\n";
  const std::string transient = "step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program\n";
  struct nothing_case {
    const char* name;
    std::string csv;
    const char* why;
  };
  for (const nothing_case& c : {
           nothing_case{"heat",
                        heat + "left,100,1,1,0,0,,full,no,0,program,heatquad1\nleft,200,1,1,0,0,,full,no,0,program,heatquad1\n",
                        "every error of the study is zero, and logarithmic axes have no zero"},
           nothing_case{"tiny",
                        heat + "left,4,1e-357,2e-357,-1.8e-357,-0.66,,full,no,0,ideal,heatquad2\n"
                               "left,8,1,1,0,0,,full,no,0,ideal,heatquad2\n",
                        "every error of the study is zero or lies below the range of a double (about 2.2e-308), in "
                        "which the picture is drawn"},
           nothing_case{"transient",
                        transient + "0.0001,1,1,0,0,0,0,0,stable,program,0.01,transient1\n"
                                    "0.0001,1,2,0.001,0,0,0,0,stable,program,0.01,transient1\n",
                        "no stable step of the study has an error above zero, which logarithmic axes need"},
           nothing_case{"zero",
                        transient + "0.0004,1,1,0,0,0,0,0,unstable,program,0.01,transient1\n"
                                    "0.0004,1,,0.001,0,0,0,0,unstable,program,0.01,transient1\n",
                        "every value of the study is zero, and logarithmic axes have no zero"}}) {
    SCOPED_TRACE(c.name);
    write(std::string(c.name) + ".csv", c.csv);
    const auto drawn = run(RECOUT_PLOT, {std::string(c.name) + ".csv", std::string(c.name) + ".png"}, "", dir.path());
    EXPECT_EQ(drawn.status, 1);
    EXPECT_EQ(drawn.err, std::string("recout-plot: nothing to draw: ") + c.why + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.name) + ".png")));
  }
}

TEST(ReadFailure, GivesTheSystemsReason) {
  TESTKIT_NEEDS_POSIX();
  // On Linux a directory can be opened for reading, and it is the read that fails. The message
  // therefore says "cannot read", not "cannot open".
  const auto directory = run(RECOUT_PLOT, {"--data", "/"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "recout-plot: /: cannot read: Is a directory\n");

  // The device gives zero bytes without end and without a line end, so the run ends only if
  // recout-plot limits the length of a line while it reads.
  const auto endless = run(RECOUT_PLOT, {"--data", "/dev/zero"});
  EXPECT_EQ(endless.status, 1);
  // A result of 0 means that the message starts with this text. The quoted bytes after it are left
  // out of the comparison.
  EXPECT_EQ(endless.err.find("recout-plot: /dev/zero: line 1: longer than any line of a report: "), 0U) << endless.err;
}

TEST_F(WithReport, ReportsAReadError) {
  TESTKIT_NEEDS_POSIX();
  // Error 5 is EIO, and FAULT_AFTER=1 lets one read succeed before the failure. Bytes have thus
  // already arrived when the error comes, and still none of them may be printed.
  const auto result = run_with_environment(RECOUT_PLOT, {"--data", "t3.txt"},
                                           testkit::with_fault({"FAULT_CALL=read", "FAULT_ERRNO=5", "FAULT_AFTER=1"}),
                                           "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "recout-plot: t3.txt: cannot read: Input/output error\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(WithReport, ReportsAFullStandardOutput) {
  TESTKIT_NEEDS_POSIX();
  // /dev/full can be opened, but writing to it fails with "No space left on device". With exec the
  // shell is replaced by recout-plot, so the status is recout-plot's own.
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" --data t3.txt > /dev/full", RECOUT_PLOT}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "recout-plot: standard output: write failed: No space left on device\n");
}

TEST_F(WithReport, ReportsABadTemporaryDirectory) {
  TESTKIT_NEEDS_POSIX();
  const auto result =
      run_with_environment(RECOUT_PLOT, {"t3.txt", "t3.png"}, {"TMPDIR=/nonexistent"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "recout-plot: cannot find a directory for work files: TMPDIR /nonexistent: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "t3.png"));
}

// Drawing with a gnuplot of the test's own, first on PATH, in a private
// TMPDIR so that what a run leaves behind can be seen.
// Without gnuplot the message says where to get it, for the system at hand.
TEST_F(WithReport, SaysWhereToGetGnuplotWhenItIsNotOnPath) {
  std::filesystem::create_directory(dir / "bin");
  // PATH holds nothing but an empty directory, so gnuplot is not found even on a host that has it.
  const auto result =
      run_with_environment(RECOUT_PLOT, {"t3.txt", "t3.png"}, {"PATH=" + (dir / "bin").string()}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, testkit::posix_host
                            ? "recout-plot: gnuplot not found on PATH: install gnuplot (on Debian the package "
                              "gnuplot-nox)\n"
                            : "recout-plot: gnuplot not found on PATH: install gnuplot for Windows "
                              "(http://www.gnuplot.info) and add its bin folder to PATH\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "t3.png"));
}

class FakeGnuplot : public WithReport {
 protected:
  // The check for POSIX comes first, since the fake gnuplot is a shell script. This override
  // replaces the one of WithReport, which has to be called by name or there would be no t3.txt.
  void SetUp() override {
    TESTKIT_NEEDS_POSIX();
    WithReport::SetUp();
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::create_directory(dir / "tmp");
  }

  // Writes the body as an executable shell script called gnuplot. The #! line must be the first of
  // the file, and a second call replaces the script. SetUp has to have made the bin directory.
  void install(const std::string& body) const {
    const auto path = dir / "bin" / "gnuplot";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  // The fake comes first in PATH; the system directories stay behind it for the commands the
  // scripts use, such as mv, sleep and grep.
  std::vector<std::string> settings() const {
    return {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin", "TMPDIR=" + (dir / "tmp").string()};
  }

  testkit::outcome draw(const std::string& output = "t3.png") const {
    return run_with_environment(RECOUT_PLOT, {"t3.txt", output}, settings(), "", dir.path());
  }

  // Fits tests that start without a t3.png. Those that put an older picture there check its bytes
  // and the tmp directory separately.
  bool left_nothing_behind() const {
    return std::filesystem::is_empty(dir / "tmp") && !std::filesystem::exists(dir / "t3.png");
  }
};

struct gnuplot_case {
  const char* what;
  const char* body;
  // The whole of standard error, compared exactly, so an extra line is a failure too.
  std::string message;
};

class GnuplotFailure : public FakeGnuplot, public testing::WithParamInterface<gnuplot_case> {};

TEST_P(GnuplotFailure, IsReportedAsItHappened) {
  install(GetParam().body);
  const auto result = draw();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, GetParam().message);
  EXPECT_TRUE(left_nothing_behind());
}

// Standard error of the fake is passed on with a prefix, and a death by signal is told from an
// exit status. An exit status of 0 is not enough for success: ": > plot.png" makes a file of no
// bytes, which is refused as a missing one is, but with its own message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GnuplotFailure,
    testing::Values(
        gnuplot_case{"Crashes", "kill -SEGV $$",
                     "recout-plot: gnuplot was killed by signal 11\nrecout-plot: no picture was drawn\n"},
        gnuplot_case{"ExitsWithAnError", "echo '\"plot.gp\" line 9: undefined variable: x' >&2; exit 1",
                     "recout-plot: gnuplot exited with status 1\n"
                     "recout-plot: gnuplot: \"plot.gp\" line 9: undefined variable: x\n"
                     "recout-plot: no picture was drawn\n"},
        gnuplot_case{"DrawsNothing", "exit 0", "recout-plot: gnuplot wrote no picture\n"},
        gnuplot_case{"DrawsAnEmptyPicture", ": > plot.png", "recout-plot: gnuplot wrote an empty picture\n"}),
    [](const testing::TestParamInfo<gnuplot_case>& info) { return std::string(info.param.what); });

// A TMPDIR set but empty is as one unset: the work files go to /tmp, and
// the picture is drawn.
TEST_F(FakeGnuplot, TakesAnEmptyTemporaryDirectoryAsNone) {
  install("printf 'picture' > plot.png");
  std::vector<std::string> environment = settings();
  environment.back() = "TMPDIR=";
  const auto result = run_with_environment(RECOUT_PLOT, {"t3.txt", "t3.png"}, environment, "", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::filesystem::exists(dir / "t3.png"));
}

TEST_F(FakeGnuplot, KeepsAnOlderPictureWhenDrawingFails) {
  // The script fails without writing a picture, so the old t3.png must be left with the bytes it
  // had.
  install("exit 3");
  write("t3.png", "the older picture");
  EXPECT_EQ(draw().status, 1);
  EXPECT_EQ(read_file(dir / "t3.png"), "the older picture");
}

TEST_F(FakeGnuplot, RunsInItsWorkingDirectoryOnTheScriptAlone) {
  // The tests are chained with &&: one argument, plot.gp; a data.tsv that is not empty; a script
  // that sets its output to plot.png. If one fails, no picture is written and the script's status
  // is not 0, so draw() reports status 1.
  install("[ \"$#\" = 1 ] && [ \"$1\" = plot.gp ] && [ -s data.tsv ] && grep -q \"set output 'plot.png'\" plot.gp "
          "&& printf 'picture' > plot.png");
  const auto result = draw();
  EXPECT_EQ(result.status, 0) << result.err;
  // The bytes the script wrote as plot.png must arrive unchanged under the name that was asked
  // for.
  EXPECT_EQ(read_file(dir / "t3.png"), "picture");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

TEST_F(FakeGnuplot, AWorkFileThatCannotBeWrittenIsNamed) {
  install("printf 'picture' > plot.png");
  // Error 28 is ENOSPC. The failure is expected at data.tsv, so that work file is written before
  // plot.gp and before gnuplot is started.
  auto settings_with_fault = testkit::with_fault({"FAULT_CALL=write", "FAULT_ERRNO=28"});
  for (const auto& s : settings()) settings_with_fault.push_back(s);
  const auto result = run_with_environment(RECOUT_PLOT, {"t3.txt", "t3.png"}, settings_with_fault, "", dir.path());
  EXPECT_EQ(result.status, 1);
  // The directory for the work files has an ending that is not known here, so the message is
  // checked by its start and its end.
  const std::string start = "recout-plot: cannot write the work file " + (dir / "tmp").string() + "/recout-plot-";
  EXPECT_EQ(result.err.find(start), 0U) << result.err;
  EXPECT_NE(result.err.find("/data.tsv: No space left on device\n"), std::string::npos) << result.err;
  EXPECT_TRUE(left_nothing_behind());
}

// Each file recout-plot writes is made durable: the work files (the first
// and second synchronisation) and the picture (the third). A failure names
// the file, leaves nothing behind and keeps an older picture; a file system
// that cannot synchronise (EINVAL) is no failure.
TEST_F(FakeGnuplot, ASynchronisationThatFailsIsNamed) {
  install("printf 'picture' > plot.png");
  // Each row lets `after` synchronisations succeed and makes the next one fail: after 0 the data,
  // after 1 the script, after 2 the picture. Error 5 is EIO. The last row uses 22, EINVAL, and its
  // empty message stands for a run that must succeed.
  const struct {
    const char* after;  // synchronisations that succeed first
    const char* error;
    const char* message;  // the end of the line on standard error
  } cases[] = {{"0", "5", "/data.tsv: Input/output error\n"},
               {"1", "5", "/plot.gp: Input/output error\n"},
               {"2", "5", "recout-plot: t3.png: cannot write: Input/output error\n"},
               {"0", "22", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("after ") + c.after + ", error " + c.error);
    // Written anew in each round, so a case does not depend on what the one before it left as
    // t3.png.
    write("t3.png", "the older picture");
    auto with_fault =
        testkit::with_fault({"FAULT_CALL=fsync", std::string("FAULT_ERRNO=") + c.error, std::string("FAULT_AFTER=") + c.after});
    for (const auto& s : settings()) with_fault.push_back(s);
    const auto result = run_with_environment(RECOUT_PLOT, {"t3.txt", "t3.png"}, with_fault, "", dir.path());
    const std::string message = c.message;
    if (message.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(read_file(dir / "t3.png"), "picture");
      continue;
    }
    EXPECT_EQ(result.status, 1);
    // Compares the end of standard error, since the work files' paths contain a directory name
    // unknown here. The sizes are compared first because the subtraction is unsigned and would
    // wrap on a shorter text.
    EXPECT_EQ(result.err.size() >= message.size() ? result.err.substr(result.err.size() - message.size()) : "", message)
        << result.err;
    // One line end means one line: the failure is told once, with no second message about a
    // missing picture.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(read_file(dir / "t3.png"), "the older picture");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    // rfind with position 0 looks at the start of the name alone, so this finds files called
    // .t3.png. and something more, next to the picture.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_NE(entry.path().filename().string().rfind(".t3.png.", 0), 0U) << "a partial picture is left";
    }
  }
}

TEST_F(FakeGnuplot, AnOutputThatCannotBeWrittenLeavesNoPartialPicture) {
  install("printf 'picture' > plot.png");
  // The report and gnuplot are both in order here; the directory of the output does not exist, so
  // the failure comes when the finished picture is to be put in place.
  const auto result = draw("missing/t3.png");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "recout-plot: missing/t3.png: cannot write: No such file or directory\n");
  EXPECT_TRUE(left_nothing_behind());
}

// Starts recout-plot in the background with `start` before it (env
// --default-signal=INT, since a script's background job starts with SIGINT
// ignored), waits until the fake gnuplot runs, sends `signal`, and prints
// recout-plot's status.
std::string drawing_interrupted(const std::string& start, int signal) {
  // The loop waits for a started file with something in it, at most 1000 times 0.01 s, about 10
  // seconds. env becomes the program it starts, so $! is recout-plot's own process and gets the
  // signal. The go file, made after the signal, releases a fake gnuplot that waits for it.
  return start + " \"$0\" t3.txt t3.png & plot=$!; n=0; "
         "while [ ! -s started ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n + 1)); done; "
         "kill -" + std::to_string(signal) + " $plot; touch go; wait $plot; echo $?";
}

TEST_F(FakeGnuplot, ASignalWhileDrawingEndsGnuplotAndCleansUp) {
  // The fake gnuplot says where it runs and waits; the test stops the
  // drawing once it has started.
  install("echo $$ > ../../started.tmp && mv ../../started.tmp ../../started; exec sleep 60");
  for (const int signal : {SIGTERM, SIGINT}) {
    // A file left from the first round would end the wait at once, and the signal could come
    // before gnuplot runs.
    std::filesystem::remove(dir / "started");
    const auto result = run_with_environment(
        "/bin/sh", {"-c", drawing_interrupted("env --default-signal=INT", signal), RECOUT_PLOT}, settings(), "",
        dir.path());
    // The shell gives 128 plus the signal for a process ended by one: 143 for SIGTERM, which is
    // 15, and 130 for SIGINT, which is 2.
    EXPECT_EQ(result.out, std::to_string(128 + signal) + "\n") << result.err;
    ASSERT_TRUE(std::filesystem::exists(dir / "started"));
    const std::string gnuplot_pid = read_file(dir / "started");
    // Signal 0 delivers nothing and just asks whether the process exists; a status other than 0
    // means it is gone.
    EXPECT_NE(run("/bin/sh", {"-c", "kill -0 " + gnuplot_pid}).status, 0) << "gnuplot still runs";
    EXPECT_TRUE(left_nothing_behind());
  }
}

// Under nohup, or as a script's background job, a signal ignored when
// recout-plot started stays ignored: the drawing goes on.
TEST_F(FakeGnuplot, ASignalIgnoredAtTheStartIsIgnoredWhileDrawing) {
  // This fake holds its drawing back until go appears, which happens after the signal was sent.
  // The picture can thus be finished only by a run that outlived the signal.
  install("echo $$ > ../../started.tmp && mv ../../started.tmp ../../started; "
          "n=0; while [ ! -e ../../go ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n + 1)); done; printf picture > plot.png");
#if defined(SIGHUP)
  constexpr int signals[] = {SIGINT, SIGHUP};
#else
  constexpr int signals[] = {SIGINT};  // no SIGHUP to ignore; the fixture skips here anyway
#endif
  for (const int signal : signals) {
    // All three files are cleared for each signal: an old started or go would let a step run ahead
    // of the signal, and an old t3.png would pass for a new picture.
    std::filesystem::remove(dir / "started");
    std::filesystem::remove(dir / "go");
    std::filesystem::remove(dir / "t3.png");
    // An empty trap makes the shell ignore the signal, and a program started from it inherits
    // that. The semicolon ends the trap command, so recout-plot follows as a command of its own.
    const std::string ignore = std::string("trap '' ") + (signal == SIGINT ? "INT" : "HUP") + ";";
    const auto result =
        run_with_environment("/bin/sh", {"-c", drawing_interrupted(ignore, signal), RECOUT_PLOT}, settings(), "", dir.path());
    EXPECT_EQ(result.out, "0\n") << result.err;
    EXPECT_EQ(read_file(dir / "t3.png"), "picture");
  }
}

// A SIGCHLD ignored by whoever started recout-plot would let gnuplot be
// reaped unseen; its end is still seen. (An alarm, which exec keeps, ends a
// run that would wait for ever.)
TEST_F(FakeGnuplot, AnInheritedIgnoredSigchldDoesNotHideGnuplotsEnd) {
  install("printf picture > plot.png");
  // An ignored signal stays ignored across exec, so recout-plot starts with SIGCHLD ignored. The
  // system then keeps no exit status for a finished child, and waiting for gnuplot would fail
  // unless recout-plot changes that setting itself.
  const auto result = run_with_environment(
      "/usr/bin/perl", {"-e", "$SIG{CHLD} = 'IGNORE'; alarm 20; exec @ARGV or die", RECOUT_PLOT, "t3.txt", "t3.png"}, settings(),
      "", dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(dir / "t3.png"), "picture");
}

}  // namespace
