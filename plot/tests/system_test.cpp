// How recout-plot names the end of a gnuplot that crashed, on each system.
#include <gtest/gtest.h>

#include "system.hpp"

namespace {

TEST(HowItCrashed, NamesTheSignalOrTheException) {
#if defined(_WIN32)
  // An exit code of the form 0xC0000005 is the exception that ended it.
  EXPECT_EQ(plot::system::how_it_crashed({true, static_cast<int>(0xC0000005U)}), "crashed with exception 0xC0000005");
  EXPECT_EQ(plot::system::how_it_crashed({true, static_cast<int>(0xC00000FDU)}), "crashed with exception 0xC00000FD");
#else
  EXPECT_EQ(plot::system::how_it_crashed({true, 11}), "was killed by signal 11");
#endif
}

}  // namespace
