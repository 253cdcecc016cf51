// The bytes of free-form and laid-out records.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "records.hpp"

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

TEST(Cp866, ConvertsCyrillicWhileCompiling) {
  constexpr auto heat = recout::cp866("ТЕПЛОТА ёЁ ая");
  EXPECT_EQ(heat.view(), "\x92\x85\x8F\x8B\x8E\x92\x80 \xF1\xF0 \xA0\xEF");
  constexpr auto padded = recout::cp866_padded<12>("Симпсона");
  EXPECT_EQ(padded.view(), "\x91\xA8\xAC\xAF\xE1\xAE\xAD\xA0    ");
}

}  // namespace
