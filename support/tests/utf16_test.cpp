// The tools' UTF-8 turned into the UTF-16 of a Windows console's wide
// calls, in the pieces in which they write it.
#include "support/utf16.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using support::utf16_decoder;

std::u16string decoded(const std::vector<std::string>& pieces) {
  utf16_decoder decoder;
  std::u16string out;
  for (const std::string& piece : pieces) decoder.decode(piece, out);
  decoder.finish(out);
  return out;
}

struct decoding_case {
  const char* what;
  std::string bytes;
  std::u16string expected;
};

class Decoding : public testing::TestWithParam<decoding_case> {};

// Each case whole, and cut at every byte: a character split between two
// writes comes out whole.
TEST_P(Decoding, GivesTheSameTextWholeAndCutAnywhere) {
  const decoding_case& c = GetParam();
  EXPECT_EQ(decoded({c.bytes}), c.expected);
  for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
    EXPECT_EQ(decoded({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.expected) << "cut after byte " << cut;
  }
  std::vector<std::string> bytes;
  for (const char b : c.bytes) bytes.emplace_back(1, b);
  EXPECT_EQ(decoded(bytes), c.expected) << "one byte at a time";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Decoding,
    testing::Values(
        decoding_case{"Ascii", "t, s\n", u"t, s\n"},
        decoding_case{"TheToolsOwnSigns", "\xce\xbb i(t)\xc2\xb2 45\xc2\xb0 \xd0\x96", u"\u03bb i(t)\u00b2 45\u00b0 \u0416"},
        decoding_case{"EveryLength", "a\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e" "b", u"a\u00e9\u20ac\U0001D11Eb"},
        decoding_case{"TheLargestOfEachLength", "\x7f\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf",
                      u"\u007f\u07ff\uffff\U0010FFFF"},
        decoding_case{"TheSmallestOfEachLength", std::string("\0\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80", 10),
                      std::u16string(u"\0\u0080\u0800\U00010000", 5)},
        decoding_case{"TheLastBeforeAndTheFirstAfterTheSurrogates", "\xed\x9f\xbf\xee\x80\x80", u"\ud7ff\ue000"},
        // The Unicode Standard's own example of its recommended practice:
        // one U+FFFD for each maximal subpart.
        decoding_case{"TheStandardsExample", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
                      u"a\ufffd\ufffd\ufffdb\ufffdc\ufffd\ufffdd"},
        decoding_case{"ALoneContinuation", "a\x80" "b", u"a\ufffdb"},
        decoding_case{"BytesThatBeginNothing", "\xc0\xc1\xf5\xff", u"\ufffd\ufffd\ufffd\ufffd"},
        decoding_case{"AnOverlongForm", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf",
                      u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
        decoding_case{"AnEncodedSurrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        decoding_case{"BeyondU10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
        decoding_case{"ACutSequenceBeforeAscii", "\xe2\x82" "A", u"\ufffdA"},
        decoding_case{"ACutSequenceBeforeAnotherCharacter", "\xf0\x9d\xce\xbb", u"\ufffd\u03bb"},
        decoding_case{"ACutSequenceAtTheEnd", "ok\xe2\x82", u"ok\ufffd"}),
    [](const testing::TestParamInfo<decoding_case>& info) { return std::string(info.param.what); });

// An unfinished character is held back, not shown in part, until the rest
// of it or the end arrives.
TEST(Decoder, HoldsBackAnUnfinishedCharacterUntilItsEnd) {
  utf16_decoder decoder;
  std::u16string out;
  decoder.decode("x\xf0\x9d\x84", out);
  EXPECT_EQ(out, u"x");
  EXPECT_TRUE(decoder.holding());
  decoder.decode("\x9e", out);
  EXPECT_EQ(out, u"x\U0001D11E");
  EXPECT_FALSE(decoder.holding());
  decoder.decode("\xd0", out);
  decoder.finish(out);
  EXPECT_EQ(out, u"x\U0001D11E\ufffd");
  EXPECT_FALSE(decoder.holding());
  decoder.finish(out);
  EXPECT_EQ(out, u"x\U0001D11E\ufffd") << "a second end adds nothing";
}

// A long text, written in pieces that cut its characters, comes out whole,
// and is then written in pieces that never part a surrogate pair.
TEST(Decoder, TakesALongTextInPiecesAndGivesItInPieces) {
  std::string text;
  std::u16string expected;
  for (int k = 0; k < 100000; ++k) {
    text += "\xd0\x96\xf0\x9f\x93\x88";  // Ж and a chart's sign: 6 bytes, 3 units
    expected += u"\u0416\U0001F4C8";
  }
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size(); at += 4095) pieces.push_back(text.substr(at, 4095));
  const std::u16string wide = decoded(pieces);
  ASSERT_EQ(wide, expected);

  std::u16string_view rest = wide;
  std::u16string rejoined;
  std::size_t shortened = 0;
  while (!rest.empty()) {
    const std::size_t piece = support::first_piece(rest, 8192);
    ASSERT_GT(piece, 0U);
    ASSERT_LE(piece, 8192U);
    const char16_t last = rest[piece - 1];
    EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "a piece ends inside a surrogate pair";
    if (piece < 8192 && piece < rest.size()) ++shortened;
    rejoined += rest.substr(0, piece);
    rest.remove_prefix(piece);
  }
  EXPECT_EQ(rejoined, expected);
  EXPECT_GT(shortened, 0U) << "the text never put a pair across a piece's end: the case shows nothing";
}

TEST(Decoder, FirstPieceIsAllThatFitsAndStopsBeforeAPair) {
  EXPECT_EQ(support::first_piece(std::u16string_view(u"abc"), 3), 3U);
  EXPECT_EQ(support::first_piece(std::u16string_view(u"abcd"), 3), 3U);
  EXPECT_EQ(support::first_piece(std::u16string_view(u"ab\U0001F4C8"), 3), 2U);
  EXPECT_EQ(support::first_piece(std::u16string_view(u"a\U0001F4C8b"), 3), 3U);
  EXPECT_EQ(support::first_piece(std::u16string_view(u""), 3), 0U);
}

}  // namespace
