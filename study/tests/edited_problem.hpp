// A problem file of a program's data with some of its values changed, as a
// user edits the file that --print-data writes.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "problem_file.hpp"

namespace study::tests {

using changes = std::vector<std::pair<std::string, std::string>>;

// The file of `values`, each key of `edits` given its new value, read back.
inline problem edited_problem(const program_quantities& program, std::span<const float> values, const changes& edits,
                              std::span<const program_quantities> programs) {
  std::string text = problem_text(program, values);
  for (const auto& [key, value] : edits) {
    const std::size_t at = text.find("\n" + key + " = ");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find('#', at);
    text.replace(at + 1, end - at - 1, key + " = " + value + " ");
  }
  return parse_problem(text, "test.toml", programs);
}

}  // namespace study::tests
