// Problem files as the parser-shy reader takes them: nothing nested ever
// reaches toml++ (a small stack survives every hostile nesting a 64 KiB file
// can hold), a value is judged by its rounding to single precision, and of
// several faults the earliest in the file is named.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

#include "heat_study.hpp"
#include "lists.hpp"
#include "problem_file.hpp"
#include "process.hpp"
#include "transient_study.hpp"

namespace {

using study::problem;
using study::refused;

const auto heat = heatquad::study::heat_quantities();
const auto transient = transient::study::transient_quantities();

// The refusal of `text` as a file of `programs`, or "" where it is taken.
std::string refusal(const std::string& text, std::span<const study::program_quantities> programs = heat) {
  try {
    study::parse_problem(text, "test.toml", programs);
  } catch (const refused& r) {
    return r.what();
  }
  return "";
}

// What `work` returns, run on a thread of a 256 KiB stack: a quarter of the
// smallest main thread's that the tools meet (Windows' 1 MiB).
constexpr std::size_t small_stack = 256 * 1024;

std::string on_a_small_stack(const std::function<std::string()>& work) {
  struct job {
    const std::function<std::string()>* work;
    std::string result;
  } j{&work, {}};
#if defined(_WIN32)
  struct thunk {
    static DWORD WINAPI start(void* arg) {
      auto* self = static_cast<job*>(arg);
      self->result = (*self->work)();
      return 0;
    }
  };
  HANDLE thread = CreateThread(nullptr, small_stack, thunk::start, &j, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return "no thread";
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, small_stack);
  pthread_t thread;
  struct thunk {
    static void* start(void* arg) {
      auto* self = static_cast<job*>(arg);
      self->result = (*self->work)();
      return nullptr;
    }
  };
  if (pthread_create(&thread, &attributes, thunk::start, &j) != 0) return "no thread";
  pthread_attr_destroy(&attributes);
  pthread_join(thread, nullptr);
#endif
  return j.result;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t k = 0; k < times; ++k) text += piece;
  return text;
}

struct nesting {
  const char* what;
  std::string text;
  std::string message;
};

class Nesting : public testing::TestWithParam<nesting> {};

const std::string dotted = "a dotted key, which makes a table: a problem file holds flat keys and numbers alone (a key "
                           "that holds a dot is quoted)";
const std::string table = "a table or an array: a problem file holds keys and numbers alone";

// Each file, within 64 KiB, nests as deep as it can; toml++ would recurse
// once per level, and each is refused at its first level, on a small
// stack, before the parser sees it.
TEST_P(Nesting, IsRefusedBeforeTheParserOnASmallStack) {
  const nesting& c = GetParam();
  ASSERT_LE(c.text.size(), study::max_problem_bytes);
  ASSERT_GE(c.text.size(), study::max_problem_bytes - 2000) << "as deep as a file can nest";
  EXPECT_EQ(on_a_small_stack([&] { return refusal(c.text); }), "test.toml:" + c.message);
}

const std::string program_line = "program = \"heatquad1\"\n";

INSTANTIATE_TEST_SUITE_P(
    Files, Nesting,
    testing::Values(nesting{"DottedKey", program_line + repeated("x.", 32700) + "x = 1\n", "2:2: " + dotted},
                    nesting{"DottedKeyOfBlanks", program_line + repeated("x . ", 16300) + "x = 1\n", "2:3: " + dotted},
                    nesting{"DottedKeyOfQuotes", program_line + repeated("\"x\".", 16300) + "x = 1\n",
                            "2:4: " + dotted},
                    nesting{"DottedKeyAfterAValue", program_line + "t_end = 0.005\n" + repeated("x.", 32600) + "x = 1\n",
                            "3:2: " + dotted},
                    nesting{"Arrays", program_line + "t_end = " + repeated("[", 32700) + repeated("]", 32700) + "\n",
                            "2:9: " + table},
                    nesting{"InlineTables", program_line + "t_end = " + repeated("{a=", 16300) + "1" +
                                                repeated("}", 16300) + "\n",
                            "2:9: " + table},
                    nesting{"TableHeader", program_line + "[" + repeated("x.", 32700) + "x]\n", "2:1: " + table},
                    nesting{"Brackets", program_line + repeated("[", 65000) + "\n", "2:1: " + table}),
    [](const testing::TestParamInfo<nesting>& info) { return std::string(info.param.what); });

// The 64 KiB file of a key of 32,000 levels that the corpus keeps, read as
// the tool reads it, on a small stack.
TEST(Nesting, OfTheStoredHostileFileIsRefusedOnASmallStack) {
  const std::string text = testkit::read_file(DEEP_DOTTED_KEY);
  ASSERT_GT(text.size(), 64000U);
  EXPECT_EQ(on_a_small_stack([&] { return refusal(text); }), "test.toml:2:2: " + dotted);
}

// A dot in a quoted key, in a value or in a comment nests nothing.
TEST(Nesting, NoneInADotOfAQuotedKeyAValueOrAComment) {
  const std::string unknown = "test.toml:2:1: unknown key 't.end' for heatquad1; did you mean 't_end'?";
  EXPECT_EQ(refusal(program_line + "\"t.end\" = 1\n"), unknown);
  EXPECT_EQ(refusal(program_line + "'t.end' = 1  # a.b\n"), unknown);
  EXPECT_EQ(refusal(program_line + "# x.y = 1\nt_end=\"0.5.5\"\n"), "test.toml:3:7: t_end must be a number, not a string");
  const std::string string_value = "test.toml:2:9: t_end must be a number, not a string";
  EXPECT_EQ(refusal(program_line + "t_end = \"\"\"x.y\nx.y\"\"\"\n"), string_value);
  EXPECT_EQ(refusal(program_line + "t_end = '''x.y\nx.y'''\nx.y = 1\n"), string_value);
}

const heatquad::study::program& heatquad1 = heatquad::study::heat_program(1);

// heatquad1's file with the line of `key` made `line`.
std::string heatquad1_with(const std::string& key, const std::string& line) {
  std::string text = study::problem_text(*heatquad1.quantities, heatquad1.values);
  const std::size_t at = text.find("\n" + key + " = ");
  EXPECT_NE(at, std::string::npos) << key;
  return text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
}

float resistance_of(const std::string& decimal) {
  return study::parse_problem(heatquad1_with("resistance", "resistance = " + decimal), "test.toml", heat).values[0];
}

// A decimal is beyond the single-precision range only where its correctly
// rounded float is infinite: up to FLT_MAX plus half its last place, less
// any amount, it reads as FLT_MAX; from there on it is refused.
TEST(Range, IsJudgedAfterTheRounding) {
  EXPECT_EQ(resistance_of("3.4028235e38"), FLT_MAX) << "the shortest decimal of FLT_MAX, as --print-data writes it";
  EXPECT_EQ(resistance_of("3.4028235e+38"), FLT_MAX);
  EXPECT_EQ(resistance_of("340282356779733661637539395458142568447.9"), FLT_MAX);
  EXPECT_EQ(refusal(heatquad1_with("resistance", "resistance = 340282356779733661637539395458142568448.0")),
            "test.toml:10:14: resistance = 340282356779733661637539395458142568448.0 is beyond the single-precision "
            "range");
  EXPECT_EQ(refusal(heatquad1_with("resistance", "resistance = 1e39")),
            "test.toml:10:14: resistance = 1e39 is beyond the single-precision range");
  const auto early = [](const std::string& decimal) {
    return study::parse_problem(heatquad1_with("early_slope", "early_slope = " + decimal), "test.toml", heat).values[6];
  };
  EXPECT_EQ(early("-3.4028235e38"), -FLT_MAX);
  EXPECT_EQ(refusal(heatquad1_with("early_slope", "early_slope = -3.4028236e38")),
            "test.toml:16:15: early_slope = -3.4028236e38 is beyond the single-precision range");
  // Below the range a decimal is a zero of its sign: taken where any finite
  // value is, refused where the value must be positive.
  EXPECT_EQ(early("1e-50"), 0.0F);
  EXPECT_TRUE(std::signbit(early("-1e-50")));
  EXPECT_EQ(early("1.4e-45"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(refusal(heatquad1_with("resistance", "resistance = 1e-50")),
            "test.toml:10:14: resistance must be positive, not 1e-50");
  EXPECT_EQ(refusal(heatquad1_with("resistance", "resistance = inf")),
            "test.toml:10:14: resistance must be a finite number, not inf");
}

// Each decimal is rounded once, straight to single precision. 1.0000000596046448
// lies just above the midpoint 1 + 2^-24 between 1 and the next float, which
// a double would round it to, and the midpoint to even, to 1.
TEST(Range, RoundsEachDecimalOnceToSinglePrecision) {
  const auto early = [](const std::string& decimal) {
    return study::parse_problem(heatquad1_with("early_slope", "early_slope = " + decimal), "test.toml", heat).values[6];
  };
  ASSERT_EQ(static_cast<float>(1.0000000596046448), 1.0F) << "through a double it would round to 1";
  EXPECT_EQ(early("1.0000000596046448"), 1.00000012F);
  EXPECT_EQ(early("1.000_000_059_604_644_8"), 1.00000012F);
  EXPECT_EQ(early("+10.000000596046448e-1"), 1.00000012F);
  EXPECT_EQ(early("-1.0000000596046448"), -1.00000012F);
  EXPECT_EQ(early("1.0000000596046447"), 1.0F);
  // An integer is rounded once too: 2^24 + 1 is a tie, which goes to even.
  EXPECT_EQ(early("16777217"), 16777216.0F);
  EXPECT_EQ(early("16777219"), 16777220.0F);
}

// The largest count of subintervals is taken, one more is not, nor a whole
// number beyond 64 bits.
TEST(Count, IsTakenUpToItsBound) {
  const auto count = [](const std::string& n) {
    return study::parse_problem(heatquad1_with("n_steps", "n_steps = " + n), "test.toml", heat).values[3];
  };
  EXPECT_EQ(count("1000000"), 1e6F);
  EXPECT_EQ(count("1e6"), 1e6F);
  EXPECT_EQ(count("1_000_000"), 1e6F);
  EXPECT_EQ(refusal(heatquad1_with("n_steps", "n_steps = 1000001")),
            "test.toml:13:11: n_steps must be a whole number of subintervals from 1 to 1000000, not 1000001");
  EXPECT_EQ(refusal(heatquad1_with("n_steps", "n_steps = 9999999999999999999")),
            "test.toml:13:30: Error while parsing decimal integer: '9999999999999999999' is not representable in 64 "
            "bits");
  EXPECT_EQ(refusal(heatquad1_with("n_steps", "n_steps = 1e19")),
            "test.toml:13:11: n_steps must be a whole number of subintervals from 1 to 1000000, not 1e19");
}

// A byte order mark at the start is taken; the columns of the first line
// are counted after it.
TEST(ByteOrderMark, AtTheStartIsTaken) {
  const std::string text = study::problem_text(*heatquad1.quantities, heatquad1.values);
  EXPECT_EQ(study::parse_problem("\xEF\xBB\xBF" + text, "test.toml", heat).values, heatquad1.values);
  EXPECT_EQ(refusal("\xEF\xBB\xBFprogram = [\"heatquad1\"]\n"), "test.toml:1:11: " + table);
  EXPECT_EQ(refusal("\xEF\xBB\xBFprogram = \"heatquad1\" 2\n"),
            "test.toml:1:23: Error while parsing key-value pair: expected a comment or whitespace, saw '2'");
  EXPECT_EQ(refusal("program = \"heatquad1\"\n\xEF\xBB\xBF"),
            "test.toml:2:1: a character outside ASCII: keys, numbers and the program's name are ASCII, other text "
            "belongs in a comment")
      << "a byte order mark is one at the start alone";
}

struct several {
  const char* what;
  bool heat;
  std::vector<std::pair<std::string, std::string>> lines;  // key, the line that replaces its line
  std::string message;
};

class SeveralFaults : public testing::TestWithParam<several> {};

// Two faults or more in one file: the earliest is named, whatever kind
// each is, and a missing key, which has no place, after all of them.
TEST_P(SeveralFaults, NameTheEarliest) {
  const several& c = GetParam();
  const auto& programs = c.heat ? heat : transient;
  const auto& p = c.heat ? heatquad::study::heat_program(2).quantities : transient::study::transient_program(2).quantities;
  const auto& values = c.heat ? heatquad::study::heat_program(2).values : transient::study::transient_program(2).values;
  std::string text = study::problem_text(*p, values);
  for (const auto& [key, line] : c.lines) {
    const std::size_t at = text.find("\n" + key + " = ");
    ASSERT_NE(at, std::string::npos) << key;
    text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
  }
  EXPECT_EQ(refusal(text, programs), "test.toml" + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SeveralFaults,
    testing::Values(
        several{"TwoValuesOutOfRange", true, {{"resistance", "resistance = -1"}, {"n_steps", "n_steps = 0"}},
                ":10:14: resistance must be positive, not -1"},
        several{"AValueBeforeASyntaxError", true, {{"t_start", "t_start = 1e99"}, {"late_slope", "late_slope = 1 2"}},
                ":11:11: t_start = 1e99 is beyond the single-precision range"},
        several{"ASyntaxErrorBeforeAValue", true, {{"t_start", "t_start = 1 2"}, {"late_slope", "late_slope = -x"}},
                ":11:13: Error while parsing key-value pair: expected a comment or whitespace, saw '2'"},
        several{"AValueBeforeATable", true, {{"t_start", "t_start = \"0\""}, {"late_slope", "late_slope = [1]"}},
                ":11:11: t_start must be a number, not a string"},
        several{"AnUnknownKeyBeforeADottedKey", false, {{"r2", "r22 = 25"}, {"h", "h.h = 1"}},
                ":12:1: unknown key 'r22' for transient2; did you mean 'r2'?"},
        several{"ASyntaxErrorBeforeADottedKey", false, {{"r2", "r2 = 25 25"}, {"h", "h.h = 1"}},
                ":12:9: Error while parsing key-value pair: expected a comment or whitespace, saw '2'"},
        several{"ARelationBeforeAValue", true, {{"t_end", "t_end = -1"}, {"n_steps", "n_steps = 0.5"}},
                ":12:9: t_end must lie after t_start"},
        several{"AValueBeforeARelation", false, {{"r6", "r6 = 0"}, {"t2", "t2 = -1"}}, ":16:6: r6 must be positive, not 0"},
        several{"ARelationBeforeASyntaxError", false, {{"t1", "t1 = 1"}, {"h", "h = 1 1"}},
                ":23:6: t1 must lie after start and before t2"},
        several{"AFaultBeforeAMissingKey", false, {{"r1", "r1 = -30"}, {"h", ""}}, ":11:6: r1 must be positive, not -30"},
        several{"AMissingKeyAlone", false, {{"h", ""}}, ": the key 'h' (step, in s) is missing"},
        several{"AProgramOfAnotherToolBeforeAValue", true, {{"program", "program = \"transient2\""},
                                                             {"n_steps", "n_steps = \"x\""}},
                ":9:11: program = \"transient2\" is not a program this tool takes: heatquad1, heatquad2, heatquad3 or "
                "heatquad4"},
        several{"AValueBeforeAProgramOfAnotherTool", true, {{"resistance", "resistance = 'x'"},
                                                             {"late_cubic", "program = \"transient2\""},
                                                             {"program", "late_cubic = 641567"}},
                ":10:14: resistance must be a number, not a string"}),
    [](const testing::TestParamInfo<several>& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// A date or a time is no quantity's value, and toml++ 3.3 takes some (a
// date, a blank and one digit) to a point it asserts is never reached: each
// is refused at its value before the parser sees it. A minus in a number,
// first or after its exponent's e, is no date.
TEST(DateOrTime, IsRefusedBeforeTheParser) {
  const std::string date = "a date or a time: a problem file holds keys and numbers alone";
  EXPECT_EQ(refusal(program_line + "t_end = 2024-01-01\n"), "test.toml:2:9: " + date);
  EXPECT_EQ(refusal(program_line + "t_end=07:30:00\n"), "test.toml:2:7: " + date);
  EXPECT_EQ(refusal("290 = 0028-10-10 9 0 = 0028-1028-8"), "test.toml:1:7: " + date);
  EXPECT_EQ(refusal(program_line + "t_end = 0028-10-10 9\n"), "test.toml:2:9: " + date);
  EXPECT_EQ(refusal(heatquad1_with("t_end", "t_end = 5e-3")), "");
  EXPECT_EQ(refusal(heatquad1_with("early_slope", "early_slope = -484.2")), "");
  EXPECT_EQ(refusal(program_line + "t-1 = 5\n"), "test.toml:2:1: unknown key 't-1' for heatquad1")
      << "a bare key may hold a minus";
}

}  // namespace
