// Stands for the study tools' tests where Boost is missing, so that their
// absence shows in the test run.
#include <gtest/gtest.h>

TEST(StudyTools, NeedBoost) { GTEST_SKIP() << "the study tools need Boost (libboost-dev), which is not installed"; }
