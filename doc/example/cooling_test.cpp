// The cooling report's test: the report runs in memory, with no file, and
// its bytes are those its file would hold, code page 866 and CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <recout/recout.hpp>

#include "cooling.hpp"

namespace {

// The records of a report's bytes, each without its CR LF.
std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a record without CR LF: " << bytes.substr(at);
      break;
    }
    records.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return records;
}

// A code page 866 text, as the report holds it.
std::string cp866_of(const auto& text) { return std::string(text.view()); }

TEST(CoolingReport, IsATitleAHeadingThenARowEveryFiveSeconds) {
  const std::vector<std::string> records = records_of(recout::report_in_memory(write_cooling_report));
  ASSERT_EQ(records.size(), 15U);
  // Each record begins with its control column, a blank.
  EXPECT_EQ(records[0], " " + cp866_of(recout::cp866("Остывание тела по закону Ньютона")));
  EXPECT_EQ(records[1], " " + cp866_of(recout::cp866("  шаг    t, с      T, °C  dT/dt, °C/с")));
  EXPECT_EQ(records[2], "     0      .0    90.0000      -3.5000");
  EXPECT_EQ(records[3], "    10     5.0    74.3431      -2.7172");
  EXPECT_EQ(records[14], "   120    60.0    23.3547       -.1677");
}

// The temperature falls towards the room's 20 °C and never below it.
TEST(CoolingReport, CoolsTowardsTheRoom) {
  const std::vector<std::string> records = records_of(recout::report_in_memory(write_cooling_report));
  ASSERT_GT(records.size(), 3U);
  double before = 1e9;
  for (std::size_t k = 2; k < records.size(); ++k) {
    const double temperature = std::stod(records[k].substr(14, 11));
    EXPECT_LT(temperature, before) << records[k];
    EXPECT_GT(temperature, 20.0) << records[k];
    before = temperature;
  }
}

}  // namespace
