// An arithmetic fault stops the program with its run-time error message and
// exit status 128 + its number.
#include <gtest/gtest.h>

#include <string>

#include "process.hpp"

namespace {

// Each case runs the probe program as a separate process with one argument, since a fault ends the
// process, and compares its error output, exit status and standard output exactly, line ends
// included.
struct fault_case {
  const char* provoke;  // the probe's argument
  const char* message;
  int status;
};

class Fault : public testing::TestWithParam<fault_case> {};

TEST_P(Fault, StopsWithItsMessage) {
  const auto result = testkit::run(FAULT_PROBE, {GetParam().provoke});
  EXPECT_EQ(result.err, GetParam().message);
  EXPECT_EQ(result.status, GetParam().status);
  // The message must go to the error output alone; the probe prints nothing of its own, so this
  // holds for the case without a fault too.
  EXPECT_EQ(result.out, "");
}

// The stale-flag case expects the overflow, status 128 + 4 = 132, and not the 131 of the division
// by zero that came before it. The none case shows that a finite result ends quietly with status
// 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Fault,
    testing::Values(
        fault_case{"invalid", "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", 129},
        fault_case{"divide", "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n", 131},
        fault_case{"overflow", "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n", 132},
        fault_case{"stale-flag", "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n", 132},
        fault_case{"count", "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n", 131},
        fault_case{"huge-count", "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", 129},
        fault_case{"none", "", 0}),
    [](const testing::TestParamInfo<fault_case>& info) { return testkit::test_name(info.param.provoke); });

}  // namespace
