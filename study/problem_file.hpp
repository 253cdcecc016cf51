// Problem files: a program's data as a small TOML file, which the study
// tools write (--print-data N) and read back (--problem FILE), so that a
// lecturer can change the data and study the program on them.
//
//   # comments
//   program = "heatquad1"
//   resistance = 1.88  # ohm: heat = resistance * integral
//   ...
//
// Every quantity of the program is given once, as a number; each is stored
// as the single-precision value nearest to its decimal, as the programs
// store their own constants.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace study {

// What a quantity's value may be.
enum class range {
  finite,    // any finite number
  positive,  // above zero
  count,     // a whole number of subintervals, 1 to max_subintervals
  exponent,  // a whole exponent, 0 to 3
};

// One quantity of a program's data, as a file names it.
struct quantity {
  const char* key;
  const char* unit;  // "" for a pure number
  const char* meaning;
  range allowed = range::finite;
};

// A fault in the relation between a program's values (an empty interval,
// a breakpoint outside it), named at the place of quantity k.
struct relation_fault {
  std::size_t k;
  std::string what;
};

// The relations between a program's values: every fault among the values
// that are each valid (`valid[k]`: given, a number and in its range).
using relations_check = std::vector<relation_fault> (*)(std::span<const float> values, const std::vector<bool>& valid);

// A program's quantities, in the order a file lists them, the lines of
// comment that head its file, and the relations between its values.
struct program_quantities {
  const char* program;  // "heatquad1"
  std::span<const quantity> quantities;
  std::string_view heading;
  relations_check relations = nullptr;
};

// Where a value stands in a file, for messages.
struct place {
  long line = 0;
  long column = 0;
};

// A problem file's values, in the order of its program's quantities.
struct problem {
  std::string file;  // the name it was read from
  const program_quantities* program = nullptr;
  std::vector<float> values;
  std::vector<place> at;
};

// Reads and checks a problem file of one of `programs`: flat keys and
// numbers alone, each value of its range, no key unknown, missing or
// repeated, the values in their relations. "-" reads standard input.
// Throws refused with one line: the file's name, the line and column where
// the fault lies, and what it is; of several faults, the earliest in the
// file (a missing key, which has no place, after every other).
problem read_problem(const std::string& file, std::span<const program_quantities> programs);

// The same for a file's text already read.
problem parse_problem(std::string_view text, const std::string& file, std::span<const program_quantities> programs);

// The file that read_problem reads back as `values`: the heading, the
// program's name, then each quantity with its unit and meaning.
std::string problem_text(const program_quantities& program, std::span<const float> values);

}  // namespace study
