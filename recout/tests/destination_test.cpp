// Which destination a name selects.
#include <gtest/gtest.h>

#include "destination.hpp"

namespace {

using recout::detail::classify_destination;
using recout::detail::destination_kind;
using recout::detail::trim_blanks;

struct name_case {
  const char* name;
  destination_kind kind;
};

class Destination : public testing::TestWithParam<name_case> {};

TEST_P(Destination, IsChosenByThePartBeforeTheLastPeriod) {
  EXPECT_EQ(classify_destination(GetParam().name), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, Destination,
    testing::Values(name_case{"CON", destination_kind::console}, name_case{"con", destination_kind::console},
                    name_case{"Con.txt", destination_kind::console}, name_case{"CON.", destination_kind::console},
                    name_case{"USER", destination_kind::console}, name_case{"ERR", destination_kind::error_stream},
                    name_case{"PRN", destination_kind::printer}, name_case{"lpt1.out", destination_kind::printer},
                    name_case{"NUL", destination_kind::discard}, name_case{"nul.dat", destination_kind::discard},
                    name_case{"COM1", destination_kind::serial_line}, name_case{"AUX", destination_kind::serial_line},
                    name_case{"LINE", destination_kind::serial_line},
                    name_case{"console", destination_kind::disk_file}, name_case{"CON1", destination_kind::disk_file},
                    name_case{"a.con.txt", destination_kind::disk_file}, name_case{"dir/CON", destination_kind::disk_file},
                    name_case{"CO", destination_kind::disk_file}, name_case{".con", destination_kind::disk_file},
                    name_case{"report.txt", destination_kind::disk_file}));

TEST(TrimBlanks, RemovesBlanksButNotTabs) {
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
  EXPECT_EQ(trim_blanks("\ta\t"), "\ta\t");
  EXPECT_EQ(trim_blanks("    "), "");
  EXPECT_EQ(trim_blanks(""), "");
}

}  // namespace
