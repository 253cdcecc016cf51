// A report run into memory, as a user's test runs a report program: the
// bytes a disk file would hold, one report after another in one process,
// and the channel put back as it was whatever the report does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include <recout/recout.hpp>

#include "process.hpp"

namespace {

using namespace recout;

// Every kind of record, past the 1024 bytes of a file's buffer: texts with
// a tab and trailing blanks, a blank record, reals, a call that wraps, a
// laid-out record whose first field stands in the control column, and a
// record longer than the buffer.
void every_kind_of_record() {
  write_free_form({"probe\treport  "});
  write_free_form({});
  write_free_form({cp866("Время, с"), 0.0F, 1.0F, -2.25F});
  write_free_form({1.0F, 2.0F, 3.0F, 4.0F, 5.0F});
  constexpr layout row{blanks(10), fixed(7, 3), blanks(6), fixed(10, 6)};
  for (int k = 0; k < 40; ++k) write_laid_out(row, {0.01F * static_cast<float>(k), 1.5F});
  write_laid_out(layout{fixed(4, 1)}, {12.5F});
  constexpr layout widest{fixed(132, 1), fixed(132, 1), fixed(132, 1), fixed(132, 1), fixed(132, 1),
                          fixed(132, 1), fixed(132, 1), fixed(132, 1), fixed(132, 1), fixed(132, 1)};
  write_laid_out(widest, {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F, 8.0F, 9.0F, 10.0F});
  close_report();
}

TEST(ReportInMemory, HoldsTheRecordsWithTheirControlColumnAndCrLf) {
  const std::string bytes = report_in_memory([] {
    write_free_form({"t ="});
    write_free_form({});
    write_laid_out(layout{fixed(4, 1)}, {-1.5F});
  });
  EXPECT_EQ(bytes, " t =\r\n \r\n-1.5\r\n");
}

// The same bytes as the report written to a disk file, and a report in
// memory again after that one is closed.
TEST(ReportInMemory, HoldsWhatADiskFileHolds) {
  const std::string in_memory = report_in_memory(every_kind_of_record);
  testkit::scratch_directory dir;
  const std::filesystem::path file = dir / "report.txt";
  start("memory_report_test", file.string());
  every_kind_of_record();
  const std::string on_disk = testkit::read_file(file);
  EXPECT_GT(on_disk.size(), 2048U);
  EXPECT_TRUE(in_memory == on_disk) << "the report in memory differs from the file";
  EXPECT_EQ(report_in_memory(every_kind_of_record), on_disk) << "after the file's close";
}

// A report that does not close itself is closed, and each report starts
// afresh: none holds another's records.
TEST(ReportInMemory, RunsOneReportAfterAnother) {
  EXPECT_EQ(report_in_memory([] { write_free_form({"first"}); }), " first\r\n");
  EXPECT_EQ(report_in_memory([] { write_free_form({"second"}); }), " second\r\n");
  EXPECT_EQ(report_in_memory([] {}), "");
  EXPECT_EQ(report_in_memory([] { close_report(); }), "");
}

TEST(ReportInMemory, TakesTheRecordsOfEveryThread) {
  const std::string bytes = report_in_memory([] {
    write_free_form({"main"});
    std::thread([] { write_free_form({"worker"}); }).join();
  });
  EXPECT_EQ(bytes, " main\r\n worker\r\n");
}

// An exception out of the report goes on to the caller, and the channel is
// put back for the next report; a report in memory inside another is
// refused, and the outer one goes on.
TEST(ReportInMemory, PutsTheChannelBackAfterAnException) {
  EXPECT_THROW(report_in_memory([] {
                 write_free_form({"half"});
                 write_laid_out(layout{fixed(4, 1)}, {1.0F, 2.0F});
               }),
               std::invalid_argument);
  EXPECT_EQ(report_in_memory([] { write_free_form({"next"}); }), " next\r\n");
  const std::string outer = report_in_memory([] {
    write_free_form({"outer"});
    EXPECT_THROW(report_in_memory([] { write_free_form({"inner"}); }), std::logic_error);
    write_free_form({"outer again"});
  });
  EXPECT_EQ(outer, " outer\r\n outer again\r\n");
}

// A value that is not finite is a fault before its record takes the
// channel, in free form as in a layout, and nothing of the call is written:
// a fault handler that writes the fault into the report and then throws
// writes a record like any other, and the report goes on after it.
TEST(FaultInARecord, TheHandlerMayWriteARecordAndThrow) {
  EXPECT_EXIT(
      {
        set_fault_handler([](fault) {
          write_free_form({"fault"});
          throw std::domain_error("not finite");
        });
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::string bytes = report_in_memory([nan] {
          write_free_form({"before"});
          try {
            write_free_form({"wrapped", 1.0F, 2.0F, 3.0F, 4.0F, 5.0F, nan});
          } catch (const std::domain_error&) {
          }
          try {
            write_laid_out(layout{blanks(1), fixed(8, 2)}, {nan});
          } catch (const std::domain_error&) {
          }
          write_free_form({"after"});
        });
        std::_Exit(bytes == " before\r\n fault\r\n fault\r\n after\r\n" ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

// A report in memory inside another is refused also once the outer one has
// closed itself: the outer one keeps its bytes.
TEST(ReportInMemory, RefusesAnotherInsideAClosedOne) {
  const std::string outer = report_in_memory([] {
    write_free_form({"outer"});
    close_report();
    EXPECT_THROW(report_in_memory([] { write_free_form({"inner"}); }), std::logic_error);
  });
  EXPECT_EQ(outer, " outer\r\n");
  EXPECT_EQ(report_in_memory([] { write_free_form({"next"}); }), " next\r\n");
}

// What ends a run ends it in memory too.
TEST(ReportInMemory, ARecordAfterTheCloseEndsTheRun) {
  EXPECT_EXIT(report_in_memory([] {
                close_report();
                write_free_form({"too late"});
              }),
              testing::ExitedWithCode(1), "unit 1: a record was written after the report was closed");
}

}  // namespace
