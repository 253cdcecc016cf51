// Stands for the study tools' tests where Boost or toml++ is missing, so that their
// absence shows in the test run.
#include <gtest/gtest.h>

TEST(StudyTools, NeedBoostAndTomlplusplus) {
  GTEST_SKIP() << "the study tools need Boost (libboost-dev) and toml++ (libtomlplusplus-dev), and one is missing";
}
