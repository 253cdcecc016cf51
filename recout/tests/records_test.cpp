// The bytes of free-form and laid-out records.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdio>
#include <sstream>

#include "process.hpp"
#include "records.hpp"
#include "recout/printable.hpp"

namespace {

using recout::detail::free_form_records;
using recout::detail::laid_out_record;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(FreeFormRecord, BlankRecordIsTheControlBlankAlone) {
  EXPECT_EQ(free_form_records({}), std::vector<std::string>{" "});
}

TEST(FreeFormRecord, TextIsWrittenByteForByteAfterTheControlBlank) {
  EXPECT_EQ(free_form_records({"\t\t0<t<t1 "}), std::vector<std::string>{" \t\t0<t<t1 "});
}

TEST(FreeFormRecord, LabelAndTwoRealsMakeFiftyNineColumns) {
  const auto label = recout::cp866_padded<27>("левых пр-ов");
  const auto records = free_form_records({label, 12.5F, 0.003125F});
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0], " " + std::string(label.view()) + blanks(6) + "12.500000" + blanks(4) + "3.125000E-03");
  EXPECT_EQ(records[0].size(), 59U);
}

TEST(FreeFormRecord, RealsAreSeparatedByOneBlankBesidesTheirJustification) {
  const auto records = free_form_records({0.0F, 1.0F, -2.25F});
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0], blanks(4) + "0.000000E+00" + blanks(8) + "1.000000" + blanks(7) + "-2.250000");
  EXPECT_EQ(records[0].size(), 48U);
}

TEST(FreeFormRecord, TextsAreJoinedWithoutBlanks) {
  const auto records = free_form_records({"        t        ", "        I        ", "         U"});
  EXPECT_EQ(records, std::vector<std::string>{"         t                I                 U"});
  EXPECT_EQ(records[0].size(), 45U);
}

TEST(FreeFormRecord, TextAfterARealGetsNoBlank) {
  EXPECT_EQ(free_form_records({1.0F, "x", 1.0F}),
            std::vector<std::string>{blanks(8) + "1.000000" + "x" + blanks(7) + "1.000000"});
}

TEST(FreeFormRecord, ARealThatDoesNotFitStartsANewRecord) {
  // Five reals need 15 + 4 * 16 = 79 columns, but an item fits only when it
  // needs fewer columns than are left. The fifth starts the next record with
  // its separator and justifying blanks.
  const auto records = free_form_records({1.0F, 2.0F, 3.0F, 4.0F, 5.0F});
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0], blanks(8) + "1.000000" + blanks(8) + "2.000000" + blanks(8) + "3.000000" + blanks(8) +
                            "4.000000");
  EXPECT_EQ(records[1], blanks(8) + "5.000000");
}

TEST(FreeFormRecord, AWrappedRealWithNoOwedBlanksKeepsTheControlBlank) {
  // A 65-byte text leaves 14 columns; the real needs its 15 and no blank is
  // owed, so the new record starts with the control blank and keeps the sign.
  const std::string text(65, 't');
  const auto records = free_form_records({text.c_str(), -9999999.0F});
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0], " " + text);
  EXPECT_EQ(records[1], " -9999999.000000");
  // The record goes on after the wrapped real as after any other.
  const auto more = free_form_records({text.c_str(), -9999999.0F, 1.0F, 2.0F, 3.0F, 4.0F});
  ASSERT_EQ(more.size(), 3U);
  EXPECT_EQ(more[1], " -9999999.000000" + blanks(8) + "1.000000" + blanks(8) + "2.000000" + blanks(8) + "3.000000");
  EXPECT_EQ(more[2], blanks(8) + "4.000000");
  // After the wrapped real 63 columns are left: a text of 63 bytes fills
  // them, one of 64 is cut at the same column and goes on in a record of
  // its own.
  const std::string fills(63, 'f');
  const auto full = free_form_records({text.c_str(), -9999999.0F, fills.c_str()});
  ASSERT_EQ(full.size(), 2U);
  EXPECT_EQ(full[1], " -9999999.000000" + fills);
  EXPECT_EQ(full[1].size(), 79U);
  const std::string longer(64, 'f');
  const auto cut = free_form_records({text.c_str(), -9999999.0F, longer.c_str()});
  ASSERT_EQ(cut.size(), 3U);
  EXPECT_EQ(cut[1], " -9999999.000000" + fills);
  EXPECT_EQ(cut[2], " f");
}

// The 78 columns after the control blank, at the bound and one past it.
TEST(FreeFormRecord, ATextFillsTheSeventyEightColumnsAfterTheControlBlank) {
  const std::string fills(78, 'a');
  EXPECT_EQ(free_form_records({std::string_view(fills)}), std::vector<std::string>{" " + fills});
  const std::string one_more(79, 'a');
  EXPECT_EQ(free_form_records({std::string_view(one_more)}), (std::vector<std::string>{" " + fills, " a"}));
  // Sixty-three columns of text and a real's fifteen fill them too.
  const std::string label(63, 't');
  EXPECT_EQ(free_form_records({std::string_view(label), 1.0F}).size(), 1U);
  EXPECT_EQ(free_form_records({std::string_view(label + "t"), 1.0F}).size(), 2U);
}

TEST(FreeFormRecord, ATextThatDoesNotFitIsCutAndContinued) {
  const std::string long_text(100, 'a');
  const auto records = free_form_records({long_text.c_str()});
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0], " " + std::string(78, 'a'));
  EXPECT_EQ(records[1], " " + std::string(22, 'a'));
}

TEST(LaidOutRecord, PlacesFieldsAfterTheirBlanks) {
  constexpr recout::layout row{recout::blanks(10), recout::fixed(7, 3), recout::blanks(6),
                               recout::fixed(10, 6), recout::blanks(6), recout::fixed(10, 6)};
  const std::string record = laid_out_record(row, std::array{0.01F, 0.0123456F, -1.5F});
  EXPECT_EQ(record, blanks(10) + "   .010" + blanks(6) + "   .012346" + blanks(6) + " -1.500000");
  EXPECT_EQ(record.size(), 49U);
}

TEST(LaidOutRecord, TrailingBlanksAreNeverWritten) {
  constexpr recout::layout row{recout::fixed(4, 1), recout::blanks(5)};
  EXPECT_EQ(laid_out_record(row, std::array{1.25F}), " 1.3");
}

TEST(LaidOutRecord, NeedsOneValuePerField) {
  constexpr recout::layout row{recout::blanks(1), recout::fixed(4, 1)};
  EXPECT_THROW(laid_out_record(row, std::array{1.0F, 2.0F}), std::invalid_argument);
  EXPECT_THROW(laid_out_record(row, std::span<const float>{}), std::invalid_argument);
}

// One value more than the widest layout's sixteen fields is refused, from
// either kind of list, and nothing is written: it is never dropped.
TEST(LaidOutRecord, RefusesAValueBeyondTheLastField) {
  constexpr recout::layout sixteen{recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0),
                                   recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0),
                                   recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0),
                                   recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0), recout::fixed(2, 0)};
  const float v = 1.0F;
  const recout::real r = 1.0F;
  EXPECT_THROW(recout::write_laid_out(sixteen, {v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v}),
               std::invalid_argument);
  EXPECT_THROW(recout::write_laid_out(sixteen, {r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r}),
               std::invalid_argument);
  EXPECT_THROW(recout::write_laid_out(sixteen, {r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r}),
               std::invalid_argument);
}

// The floats that a list of laid-out values hands to its record.
std::vector<float> floats_of(std::initializer_list<recout::field_value> values) {
  std::vector<float> out;
  for (const recout::field_value value : values) out.push_back(value.value());
  return out;
}

TEST(FieldValue, TakesRealsFloatsAndOtherNumbersInOneList) {
  const recout::real t = 0.25F;
  const recout::real u = 1.75F;
  EXPECT_EQ(floats_of({t, u - t, 2.0F, 2.5, 3}), (std::vector<float>{0.25F, 1.5F, 2.0F, 2.5F, 3.0F}));
  // An expression of reals is rounded once from the extended type, as its
  // assignment to a real rounds it: 1 + 2^-24 + 2^-60 rounds up to the
  // float above 1, which a detour through double would round to 1.
  const recout::extended above_half = recout::extended{1} + 0x1p-24L + 0x1p-60L;
  const recout::real assigned = above_half;
  EXPECT_EQ(floats_of({above_half})[0], assigned.value());
  EXPECT_EQ(recout::item(above_half).value(), assigned.value());
}

TEST(FreeFormRecord, TakesRealsFloatsAndExpressionsInOneList) {
  const recout::real t = 0.25F;
  const recout::real u = 1.75F;
  const auto records = free_form_records({"t", t, u - t, 2.0});
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0], " t" + blanks(3) + "2.500000E-01" + blanks(8) + "1.500000" + blanks(8) + "2.000000");
}

TEST(Layout, RefusesCountsOutsideItsBounds) {
  EXPECT_THROW(recout::blanks(-1), std::invalid_argument);
  EXPECT_THROW(recout::blanks(recout::max_columns + 1), std::invalid_argument);
  EXPECT_THROW(recout::fixed(-1, 2), std::invalid_argument);
  EXPECT_THROW(recout::fixed(10, -1), std::invalid_argument);
  EXPECT_THROW(recout::fixed(recout::max_columns + 1, 2), std::invalid_argument);
  EXPECT_THROW(recout::fixed(10, recout::max_columns + 1), std::invalid_argument);
  EXPECT_THROW(recout::render_fixed(1.0F, 10, INT_MAX), std::invalid_argument);
  EXPECT_THROW(recout::render_fixed(1.0F, INT_MAX, 2), std::invalid_argument);
  EXPECT_THROW(recout::render_fixed(1.0F, 10, -1), std::invalid_argument);
  EXPECT_EQ(recout::blanks(recout::max_columns).width, recout::max_columns);
  EXPECT_EQ(recout::render_fixed(1.0F, recout::max_columns, recout::max_columns - 3),
            " 1." + std::string(recout::max_columns - 3, '0'));
}

// The documented limits, 132 columns and 132 decimals, are taken alike by
// the layout, the renderer and the record that uses them; 133 is refused by
// each.
TEST(Layout, TakesTheWidestFieldAndTheMostDecimals) {
  EXPECT_EQ(laid_out_record(recout::layout{recout::fixed(132, 131)}, std::array{0.5F}), ".5" + std::string(130, '0'));
  EXPECT_EQ(laid_out_record(recout::layout{recout::fixed(132, 132)}, std::array{0.5F}), std::string(132, '*'));
  EXPECT_EQ(laid_out_record(recout::layout{recout::fixed(132, 0), recout::blanks(132)}, std::array{-2.5F}),
            std::string(129, ' ') + "-3.");
  EXPECT_EQ(recout::render_fixed(-0.25F, 132, 130), "-.25" + std::string(128, '0'));
  EXPECT_EQ(recout::render_fixed(-0.25F, 132, 131), std::string(132, '*'));
  EXPECT_EQ(recout::render_fixed(1.0F, 5, 132), "*****");
  EXPECT_THROW(recout::fixed(133, 0), std::invalid_argument);
  EXPECT_THROW(recout::fixed(0, 133), std::invalid_argument);
  EXPECT_THROW(recout::blanks(133), std::invalid_argument);
  EXPECT_THROW(recout::render_fixed(1.0F, 133, 0), std::invalid_argument);
  EXPECT_THROW(recout::render_fixed(1.0F, 10, 133), std::invalid_argument);
  // An element made by hand is held to the same bounds.
  using kind = recout::layout_element::kind;
  EXPECT_THROW(laid_out_record(recout::layout{recout::layout_element{kind::blanks, 133, 0}, recout::fixed(1, 0)},
                               std::array{1.0F}),
               std::invalid_argument);
  EXPECT_THROW(laid_out_record(recout::layout{recout::layout_element{kind::fixed, 5, 133}}, std::array{1.0F}),
               std::invalid_argument);
  EXPECT_THROW(laid_out_record(recout::layout{recout::layout_element{kind::fixed, -1, 0}}, std::array{1.0F}),
               std::invalid_argument);
  EXPECT_EQ(laid_out_record(recout::layout{recout::layout_element{kind::blanks, 132, 0}, recout::fixed(2, 0)},
                            std::array{1.0F}),
            std::string(132, ' ') + "1.");
}

// A laid-out record of mixed values, as write_laid_out takes them.
std::string laid_out(const recout::layout& fields, std::initializer_list<recout::field_value> values) {
  return laid_out_record(fields, std::span<const recout::field_value>(values.begin(), values.size()));
}

// Headings and row labels in text fields line up with the numbers below
// them: each field is exactly its width.
TEST(LaidOutRecord, TextAndIntegerFieldsLineUpWithNumberColumns) {
  constexpr recout::layout heading{recout::blanks(1), recout::text(5), recout::text(10), recout::text(9)};
  constexpr recout::layout row{recout::blanks(1), recout::integer(5), recout::fixed(10, 6), recout::fixed(9, 3)};
  const std::string top = laid_out(heading, {"n", "   t, s", "    U, V"});
  const std::string line = laid_out(row, {12, 0.25F, -1.5F});
  EXPECT_EQ(top, " n       t, s       U, V ");
  EXPECT_EQ(line, "    12   .250000   -1.500");
  EXPECT_EQ(top.size(), 25U);  // the last text field's padding is its own
  EXPECT_EQ(line.size(), 25U);
}

TEST(LaidOutRecord, TextFieldIsPaddedOrCutToItsWidth) {
  const auto cut = [](std::string_view text, int width) { return laid_out(recout::layout{recout::text(width)}, {text}); };
  EXPECT_EQ(cut("t", 4), "t   ");
  EXPECT_EQ(cut("time", 4), "time");
  EXPECT_EQ(cut("time, s", 4), "time");
  EXPECT_EQ(cut("", 3), "   ");
  EXPECT_EQ(cut("time", 0), "");
  EXPECT_EQ(cut(std::string(140, 'x'), recout::max_columns), std::string(132, 'x'));
  // Bytes are written as they are: code page 866 letters, a tab.
  EXPECT_EQ(laid_out(recout::layout{recout::text(5)}, {recout::cp866("Ток")}), "\x92\xAE\xAA  ");
  EXPECT_EQ(laid_out(recout::layout{recout::text(3)}, {"\tab"}), "\tab");
}

TEST(LaidOutRecord, IntegerFieldIsRightJustifiedOrAsterisks) {
  struct integer_case {
    std::int64_t value;
    int width;
    const char* shown;
  };
  for (const integer_case& c : {integer_case{7, 3, "  7"}, {0, 3, "  0"}, {-99, 3, "-99"}, {999, 3, "999"},
                                {-100, 3, "***"}, {1000, 3, "***"}, {0, 1, "0"}, {-1, 1, "*"}, {5, 0, ""},
                                {-5, 2, "-5"}, {1234567890123, 14, " 1234567890123"}}) {
    EXPECT_EQ(laid_out(recout::layout{recout::integer(c.width)}, {c.value}), c.shown) << c.value << " in " << c.width;
  }
}

// The widest integer types, at their ends, and every integer type an
// integer field takes.
TEST(LaidOutRecord, IntegerFieldTakesEverySixtyFourBitValue) {
  constexpr recout::layout twenty{recout::integer(20)};
  EXPECT_EQ(laid_out(twenty, {std::numeric_limits<std::int64_t>::min()}), "-9223372036854775808");
  EXPECT_EQ(laid_out(twenty, {std::numeric_limits<std::int64_t>::max()}), " 9223372036854775807");
  EXPECT_EQ(laid_out(twenty, {std::numeric_limits<std::uint64_t>::max()}), "18446744073709551615");
  EXPECT_EQ(laid_out(recout::layout{recout::integer(19)}, {std::numeric_limits<std::int64_t>::min()}),
            std::string(19, '*'));
  EXPECT_EQ(laid_out(recout::layout{recout::integer(19)}, {std::numeric_limits<std::uint64_t>::max()}),
            std::string(19, '*'));
  EXPECT_EQ(laid_out(recout::layout{recout::integer(132)}, {-1}), std::string(130, ' ') + "-1");
  const short s = -3;
  const unsigned short us = 4;
  const long l = -5;
  const unsigned long ul = 6;
  const std::size_t z = 7;
  const std::int8_t i8 = -8;
  EXPECT_EQ(laid_out(recout::layout{recout::integer(3), recout::integer(3), recout::integer(3), recout::integer(3),
                                    recout::integer(3), recout::integer(3), recout::integer(3)},
                     {s, us, l, ul, z, i8, 9U}),
            " -3  4 -5  6  7 -8  9");
}

// A value of another kind than its field takes is refused, as a wrong
// count is; a number field still takes an integer, rounded once.
TEST(LaidOutRecord, RefusesAValueOfAnotherKindThanItsField) {
  constexpr recout::layout number{recout::blanks(1), recout::fixed(6, 1)};
  constexpr recout::layout whole{recout::blanks(1), recout::integer(6)};
  constexpr recout::layout label{recout::blanks(1), recout::text(6)};
  const recout::real r = 2.5F;
  EXPECT_THROW(laid_out(number, {"2.5"}), std::invalid_argument);
  EXPECT_THROW(laid_out(whole, {2.5F}), std::invalid_argument);
  EXPECT_THROW(laid_out(whole, {r}), std::invalid_argument);
  EXPECT_THROW(laid_out(whole, {2.0}), std::invalid_argument);
  EXPECT_THROW(laid_out(whole, {"2"}), std::invalid_argument);
  EXPECT_THROW(laid_out(label, {2}), std::invalid_argument);
  EXPECT_THROW(laid_out(label, {2.5F}), std::invalid_argument);
  EXPECT_THROW(laid_out(label, {'x'}), std::invalid_argument);  // a character is a number
  EXPECT_THROW(laid_out_record(whole, std::array{2.0F}), std::invalid_argument);
  EXPECT_THROW(laid_out_record(label, std::array{2.0F}), std::invalid_argument);
  // The count is checked as before: a text too many, a field left empty.
  EXPECT_THROW(laid_out(label, {"a", "b"}), std::invalid_argument);
  EXPECT_THROW(laid_out(recout::layout{recout::text(2), recout::integer(2)}, {"a"}), std::invalid_argument);
  EXPECT_EQ(laid_out(number, {3}), "    3.0");
  EXPECT_EQ(laid_out(number, {16777217}), laid_out(number, {16777216.0F}));
  EXPECT_EQ(laid_out(number, {std::numeric_limits<std::int64_t>::min()}), " ******");
  // Nothing of a refused record reaches the report, from any kind of list.
  EXPECT_THROW(recout::write_laid_out(whole, {2.5F}), std::invalid_argument);
  const std::vector<recout::field_value> held{"2"};
  EXPECT_THROW(recout::write_laid_out(whole, held), std::invalid_argument);
  EXPECT_THROW(recout::write_laid_out(whole, std::vector<float>{2.0F}), std::invalid_argument);
}

// The fixed-point field's values, from either kind of list, give the same
// bytes.
TEST(LaidOutRecord, FloatsAndFieldValuesGiveTheSameRecord) {
  constexpr recout::layout row{recout::blanks(2), recout::fixed(8, 3), recout::blanks(20), recout::fixed(10, 5),
                               recout::fixed(3, 0), recout::fixed(20, 12)};
  const std::array values{0.25F, -1.5F, 99.5F, 1.0F / 3.0F};
  EXPECT_EQ(laid_out(row, {values[0], values[1], values[2], values[3]}), laid_out_record(row, values));
  EXPECT_EQ(laid_out_record(row, values), "      .250" + blanks(20) + "  -1.50000***" + blanks(7) + ".333333300000");
}

TEST(Layout, TextAndIntegerFieldsTakeZeroTo132Columns) {
  EXPECT_THROW(recout::text(-1), std::invalid_argument);
  EXPECT_THROW(recout::text(recout::max_columns + 1), std::invalid_argument);
  EXPECT_THROW(recout::integer(-1), std::invalid_argument);
  EXPECT_THROW(recout::integer(recout::max_columns + 1), std::invalid_argument);
  EXPECT_EQ(recout::text(recout::max_columns).width, recout::max_columns);
  EXPECT_EQ(recout::integer(recout::max_columns).width, recout::max_columns);
  using kind = recout::layout_element::kind;
  EXPECT_EQ(recout::text(0).what, kind::text);
  EXPECT_EQ(recout::integer(0).what, kind::integer);
  // Made by hand, they are held to the same bounds, and an element of no
  // known kind is refused.
  EXPECT_THROW(laid_out(recout::layout{recout::layout_element{kind::text, 133, 0}}, {"a"}), std::invalid_argument);
  EXPECT_THROW(laid_out(recout::layout{recout::layout_element{kind::integer, -1, 0}}, {1}), std::invalid_argument);
  EXPECT_THROW(laid_out(recout::layout{recout::layout_element{static_cast<kind>(7), 3, 0}}, {1}),
               std::invalid_argument);
  // The longest record: sixteen full fields of each kind.
  EXPECT_EQ(laid_out(recout::layout{recout::text(132), recout::text(132), recout::text(132), recout::text(132),
                                    recout::text(132), recout::text(132), recout::text(132), recout::text(132),
                                    recout::text(132), recout::text(132), recout::text(132), recout::text(132),
                                    recout::text(132), recout::text(132), recout::text(132), recout::text(132)},
                     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"})
                .size(),
            recout::detail::max_record_length);
}

// Texts made at run time are written as they are, whatever their bytes; a
// character buffer up to its first NUL.
TEST(FreeFormRecord, TakesTextsMadeAtRunTime) {
  const std::string made = "n = " + std::to_string(12);
  char buffer[16] = "buffer";
  const char* pointer = "pointer";
  char full[3] = {'a', 'b', 'c'};  // no NUL: all of it
  EXPECT_EQ(free_form_records({made, std::string_view("\x92"), buffer, pointer, full}),
            std::vector<std::string>{" n = 12\x92" "bufferpointerabc"});
  EXPECT_EQ(laid_out(recout::layout{recout::text(8), recout::text(3)}, {made, buffer}), "n = 12  buf");
  // A literal is its bytes up to its first NUL, as a pointer to it was; a
  // constant array of static storage is checked as a literal is.
  EXPECT_EQ(free_form_records({"a\0b"}), std::vector<std::string>{" a"});
  static constexpr char label[] = "label";
  EXPECT_EQ(free_form_records({label}), std::vector<std::string>{" label"});
  EXPECT_EQ(laid_out(recout::layout{recout::text(6)}, {label}), "label ");
}

// The upper half of code page 866, bytes 0x80 to 0xFF in order.
constexpr char upper_half_utf8[] =
    "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0";

std::string bytes_from(int first, int last) {
  std::string out;
  for (int b = first; b <= last; ++b) out += static_cast<char>(b);
  return out;
}

TEST(Cp866, TakesEveryCharacterOfTheCodePageBothWays) {
  constexpr auto upper = recout::cp866(upper_half_utf8);
  EXPECT_EQ(upper.view(), bytes_from(0x80, 0xFF));
  EXPECT_EQ(recout::utf8_from_cp866(bytes_from(0x80, 0xFF)), upper_half_utf8);
  EXPECT_EQ(recout::utf8_from_cp866(bytes_from(0x00, 0x7F)), bytes_from(0x00, 0x7F));
  EXPECT_EQ(recout::cp866_from_utf8(upper_half_utf8), bytes_from(0x80, 0xFF));
  EXPECT_EQ(recout::cp866_from_utf8(bytes_from(0x00, 0x7F)), bytes_from(0x00, 0x7F));
  constexpr auto label = recout::cp866("t, °C №1");
  EXPECT_EQ(label.view(), "t, \xF8" "C \xFC" "1");
}

// The system's own table of code page 866: each byte's character in UTF-8,
// or empty where the system has none. Windows converts with its code page
// 866; elsewhere glibc's charmap (from the locales package) defines it, in
// lines "<U0410>  /x80  CYRILLIC CAPITAL LETTER A".
std::array<std::string, 256> system_table() {
  std::array<std::string, 256> table;
#if defined(_WIN32)
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide[4];
    const int n = MultiByteToWideChar(866, MB_ERR_INVALID_CHARS, &byte, 1, wide, 4);
    char utf8[16];
    const int m = n > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof utf8, nullptr, nullptr) : 0;
    if (m > 0) table[b].assign(utf8, m);
  }
#else
  const auto charmap = testkit::run("/bin/sh", {"-c", "gzip -dc /usr/share/i18n/charmaps/IBM866.gz"});
  std::istringstream lines(charmap.out);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned code = 0;
    unsigned byte = 0;
    if (std::sscanf(line.c_str(), "<U%X> /x%X", &code, &byte) != 2 || byte > 0xFF) continue;
    std::string& utf8 = table[byte];
    if (code < 0x80) {
      utf8 = static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
              static_cast<char>(0x80 | (code & 0x3F))};
    }
  }
#endif
  return table;
}

TEST(Cp866, RefusesAtRunTimeWhatIsNotUtf8OfItsCharacters) {
  for (const char* bad : {"\xC3\xA9",          // é: not in the code page
                          "\xE2\x82\xAC",      // €
                          "\xF0\x9F\x98\x80",  // beyond three bytes
                          "\xC0\x80",          // an overlong NUL
                          "\xE0\x81\x81",      // an overlong A
                          "\xD0",              // cut short
                          "a\x80" "b",         // a follower without its lead
                          "\x92\x85\x8F"}) {   // code page 866 bytes themselves
    EXPECT_EQ(recout::cp866_from_utf8(bad), std::nullopt) << recout::printable(bad);
  }
}

// A text quoted in a message keeps to one line and sends the terminal no
// control: C0 controls, DEL and the C1 controls in UTF-8 are escaped; the
// rest, letters of any script and bytes that are not UTF-8, stay as they
// are.
TEST(Printable, EscapesEveryControlAndKeepsTheRest) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"x\xC2\x9B" "31mx", "x\\u009b31mx"},          // CSI, U+009B
      {"\xC2\x80\xC2\x85\xC2\x9F", "\\u0080\\u0085\\u009f"},
      {"\xC2\xA0\xC2\x7F", "\xC2\xA0\xC2\\x7f"},   // U+00A0 is no control; a lead before DEL is no character
      {"\xC2", "\xC2"},                             // cut short at the end
      {"отчёт λ²", "отчёт λ²"},
      {"\x92\x85\x8F", "\x92\x85\x8F"},                 // code page 866 bytes, not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(recout::printable(c.text), c.shown) << c.shown;
}

TEST(Cp866, AgreesWithTheSystemsTableOnEveryByte) {
  const auto table = system_table();
  if (table['A'] != "A") GTEST_SKIP() << "the system has no table of code page 866 here";
  for (int b = 1; b <= 0xFF; ++b) {
    const char byte = static_cast<char>(b);
    EXPECT_EQ(recout::utf8_from_cp866(std::string_view(&byte, 1)), table[b]) << "byte " << b;
  }
}

TEST(Cp866, ConvertsCyrillicWhileCompiling) {
  constexpr auto heat = recout::cp866("ТЕПЛОТА ёЁ ая");
  EXPECT_EQ(heat.view(), "\x92\x85\x8F\x8B\x8E\x92\x80 \xF1\xF0 \xA0\xEF");
  constexpr auto padded = recout::cp866_padded<12>("Симпсона");
  EXPECT_EQ(padded.view(), "\x91\xA8\xAC\xAF\xE1\xAE\xAD\xA0    ");
}

}  // namespace
