// The report channel as a user meets it: the probe program run with a file
// name, a device name, or no argument and the name typed on standard input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "process.hpp"
#include "report.hpp"

namespace {

using testkit::read_file;
using testkit::run;
using testkit::scratch_directory;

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

TEST(Channel, TrimsBlanksAroundTheArgumentAndUsesAtMostEightyCharacters) {
  scratch_directory dir;
  EXPECT_EQ(run(probe, {"  padded.txt  "}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / "padded.txt"), file_report);

  const std::string eighty = std::string(76, 'n') + ".txt";
  EXPECT_EQ(run(probe, {eighty + "IGNORED"}, "", dir.path()).status, 0);
  EXPECT_EQ(read_file(dir / eighty), file_report);
}

struct device_case {
  const char* name;
  bool on_standard_output;
};

class DeviceName : public testing::TestWithParam<device_case> {};

TEST_P(DeviceName, SendsTheReportToItsStream) {
  scratch_directory dir;
  const auto result = run(probe, {GetParam().name}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, GetParam().on_standard_output ? device_report : "");
  EXPECT_EQ(result.err, GetParam().on_standard_output ? "" : device_report);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file is made for a device";
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceName,
                         testing::Values(device_case{"CON", true}, device_case{"con", true},
                                         device_case{"con.txt", true}, device_case{"USER", true},
                                         device_case{"ERR", false}, device_case{"err.log", false}));

TEST(Channel, DiscardsEverythingSentToNul) {
  scratch_directory dir;
  const auto result = run(probe, {"NUL"}, "", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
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

TEST(Question, TakesAFileNameTypedWithCrLf) {
  scratch_directory dir;
  const auto result = run(probe, {}, "  typed.txt \r\n", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, question);
  EXPECT_EQ(read_file(dir / "typed.txt"), file_report);
}

TEST(Question, UsesAtMostSeventyNineCharactersOfTheAnswer) {
  scratch_directory dir;
  const std::string name = std::string(75, 'a') + ".txt";
  const auto result = run(probe, {}, name + "bcd\n", dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(dir / name), file_report);
}

TEST(Question, StopsWhenStandardInputEnds) {
  for (const std::string input : {"", "  \n", "\n\n"}) {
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

TEST(ChannelFailure, NamesAMissingDirectory) {
  scratch_directory dir;
  const auto result = run(probe, {"missing/report.txt"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "report_probe: unit 1 \"missing/report.txt\": cannot open for writing: No such file or directory\n");
}

TEST(ChannelFailure, NamesADirectory) {
  scratch_directory dir;
  std::filesystem::create_directory(dir / "folder");
  const auto result = run(probe, {"folder"}, "", dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"folder\": cannot open for writing: Is a directory\n");
}

TEST(ChannelFailure, NamesThePrinterAndSerialDevices) {
  const struct {
    const char* name;
    const char* device;
  } devices[] = {{"PRN", "/dev/lp0"}, {"lpt1.txt", "/dev/lp0"}, {"COM1", "/dev/ttyS0"}, {"aux", "/dev/ttyS0"}};
  for (const auto& d : devices) {
    if (std::filesystem::exists(d.device)) continue;  // a machine with the device would print on it
    const auto result = run(probe, {d.name});
    EXPECT_EQ(result.status, 1) << d.name;
    EXPECT_EQ(result.err, std::string("report_probe: unit 1 \"") + d.name + " (" + d.device +
                              ")\": cannot open for writing: No such file or directory\n");
  }
}

TEST(ChannelFailure, ReportsAFullDisk) {
  const auto result = run(probe, {"/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"/dev/full\": write failed: No space left on device\n");
}

TEST(ChannelFailure, ReportsAFullConsole) {
  // The console itself is a full device.
  const auto result = run("/bin/sh", {"-c", "exec \"$0\" CON > /dev/full", probe});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "report_probe: unit 1 \"CON\": write failed: No space left on device\n");
}

}  // namespace
