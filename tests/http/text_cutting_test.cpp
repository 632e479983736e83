/*
 * Tests the cutting functions for byte text. TextLeftOf and TextRightOf give the part before or
 * after a marker, and TextBetween the part between two markers. FindTextForward and
 * FindTextBackward return 1-based positions, or -1 when nothing is found. The tables run as
 * value-parameterised tests, one test named after each row. GBK rows show that a search moves
 * character by character and never matches a marker on a trail byte, and that case folding touches
 * ASCII letters only.
 */
#include "http/text_cutting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

enum class Cut { Left, Right };

// One row. start is a 1-based search position whose sign changes the search direction, as the rows
// trace.
struct CutCase {
  const char* name;
  Cut cut;
  std::string text;
  std::string marker;
  int start;
  bool ignoreCase;
  std::string expected;
};

// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TextCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCutTest, GivesExpectedPiece) {
  const CutCase& c = GetParam();
  const Text got = c.cut == Cut::Left ? TextLeftOf(c.text, c.marker, c.start, c.ignoreCase)
                                      : TextRightOf(c.text, c.marker, c.start, c.ignoreCase);
  EXPECT_EQ(got, c.expected);
}

// "中" D6 D0, "文" CE C4; "覺" is D3 58 whose trail byte is an ASCII 'X'.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
const std::string kTrailX = "\xD3X";

// In a=b=c the markers sit at positions 2 and 4. Left with start 3 searches forward from 3 and
// stops at 4, giving a=b. Right with -1 searches forward from 1 and stops at 2, giving b=c. Right
// with -3 stops at 4 and gives c. An empty marker gives nothing on the left but the whole text on
// the right. Row names become test names, so each must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCutTest,
    ::testing::Values(
        CutCase{"left_first", Cut::Left, "a=b=c", "=", 0, false, "a"},
        CutCase{"right_last", Cut::Right, "a=b=c", "=", 0, false, "c"},
        CutCase{"left_backward_whole", Cut::Left, "a=b=c", "=", -1, false, "a=b"},
        CutCase{"right_forward_from_1", Cut::Right, "a=b=c", "=", -1, false, "b=c"},
        CutCase{"left_start_skips_earlier", Cut::Left, "a=b=c", "=", 3, false, "a=b"},
        CutCase{"left_start_on_match", Cut::Left, "a=b=c", "=", 2, false, "a"},
        // -2 leaves out the last two bytes: only the first '=' lies inside "a=b".
        CutCase{"left_minus2", Cut::Left, "a=b=c", "=", -2, false, "a"},
        CutCase{"left_minus2_ends_exactly", Cut::Left, "a=b=cd", "=", -2, false, "a=b"},
        CutCase{"left_minus_beyond", Cut::Left, "a=b=c", "=", -9, false, ""},
        // A positive start on the right leaves the last start bytes out of the search.
        CutCase{"right_positive_start", Cut::Right, "a=b=c", "=", 2, false, "b=c"},
        CutCase{"right_start_all_out", Cut::Right, "a=b=c", "=", 5, false, ""},
        CutCase{"right_minus3_forward_from_3", Cut::Right, "a=b=c", "=", -3, false, "c"},
        CutCase{"left_marker_at_begin", Cut::Left, "=abc", "=", 0, false, ""},
        CutCase{"right_marker_at_end", Cut::Right, "abc=", "=", 0, false, ""},
        CutCase{"left_missing", Cut::Left, "abc", "=", 0, false, ""},
        CutCase{"right_missing", Cut::Right, "abc", "=", 0, false, ""},
        CutCase{"left_start_beyond_end", Cut::Left, "a=b", "=", 4, false, ""},
        CutCase{"right_minus_beyond_end", Cut::Right, "a=b", "=", -4, false, ""},
        CutCase{"left_empty_marker", Cut::Left, "abc", "", 0, false, ""},
        CutCase{"right_empty_marker", Cut::Right, "abc", "", 0, false, "abc"},
        CutCase{"left_empty_text", Cut::Left, "", "", 0, false, ""},
        CutCase{"right_empty_text", Cut::Right, "", "", 0, false, ""},
        CutCase{"marker_longer_than_text", Cut::Left, "ab", "abc", 0, false, ""},
        CutCase{"left_ignore_case", Cut::Left, "xABy", "ab", 0, true, "x"},
        CutCase{"left_exact_case_misses", Cut::Left, "xABy", "ab", 0, false, ""},
        // Case folding touches ASCII letters only: a GBK character never folds.
        CutCase{"gbk_not_folded", Cut::Left, "a" + kZhong + "b", "\xF6\xD0", 0, true, ""},
        // The trail byte 'X' of D3 58 is no 'X'; the real one after it is.
        CutCase{"trail_byte_skipped_left", Cut::Left, kTrailX + "aXb", "X", 0, false,
                kTrailX + "a"},
        CutCase{"trail_byte_skipped_right", Cut::Right, "aXb" + kTrailX, "X", 0, false, "b" + kTrailX},
        CutCase{"trail_byte_only", Cut::Left, kTrailX + kTrailX, "X", 0, false, ""},
        CutCase{"trail_byte_ignore_case", Cut::Left, kTrailX + "x", "X", 0, true, kTrailX},
        // A start landing on a trail byte finds the next character boundary.
        CutCase{"start_on_trail_byte", Cut::Left, kTrailX + "X", "X", 2, false, kTrailX},
        CutCase{"gbk_marker", Cut::Right, kZhong + "=" + kWen, "=", 0, false, kWen},
        CutCase{"gbk_marker_is_char", Cut::Left, "ab" + kWen + "cd", kWen, 0, false, "ab"}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// One row for TextBetween; start counts from 1 as in the cuts.
struct BetweenCase {
  const char* name;
  std::string text;
  std::string left;
  std::string right;
  int start;
  bool ignoreCase;
  std::string expected;
};

void PrintTo(const BetweenCase& c, std::ostream* os) { *os << c.name; }

class TextBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, GivesExpectedPiece) {
  const BetweenCase& c = GetParam();
  EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected);
}

// "#引号" in GBK.
const std::string kQuote = "#\xD2\xFD\xBA\xC5";

// The right marker is searched only after the left one, so a right marker earlier in the text is
// passed over. An empty left marker cuts from the beginning, while an empty right marker yields
// nothing. In quote_placeholder, kQuote in a marker matches the text's double quote. With start 2,
// [1][2] skips the [ at 1 and gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    ::testing::Values(
        BetweenCase{"quote_placeholder", "x \"k\":\"v\" y", kQuote + "k" + kQuote + ":" + kQuote,
                    kQuote, 0, false, "v"},
        BetweenCase{"ignore_case", "<A>x</A>", "<a>", "</a>", 0, true, "x"},
        BetweenCase{"exact_case", "<A>x</A>", "<a>", "</a>", 0, false, ""},
        BetweenCase{"right_only_before_left", "]x[abc", "[", "]", 0, false, ""},
        BetweenCase{"adjacent_markers", "a[]b", "[", "]", 0, false, ""},
        BetweenCase{"first_left_next_right", "[1][2]", "[", "]", 0, false, "1"},
        BetweenCase{"start_skips_first", "[1][2]", "[", "]", 2, false, "2"},
        BetweenCase{"start_beyond_end", "[1]", "[", "]", 9, false, ""},
        BetweenCase{"left_missing", "abc", "[", "]", 0, false, ""},
        BetweenCase{"left_ends_text", "abc[", "[", "]", 0, false, ""},
        BetweenCase{"empty_left", "ab]c", "", "]", 0, false, "ab"},
        BetweenCase{"empty_right", "[ab", "[", "", 0, false, ""},
        BetweenCase{"share_page_id",
                    "<a href=\"https://www.iesdouyin.com/share/video/7312345678901234567/"
                    "?region=CN\">Found</a>",
                    "/share/video/", "/?region", 0, false, "7312345678901234567"},
        BetweenCase{"trail_byte_not_right_marker", "[" + kTrailX + "]X", "[", "X", 0, false,
                    kTrailX + "]"}),
    [](const ::testing::TestParamInfo<BetweenCase>& info) { return std::string(info.param.name); });

// bc in abcabc sits at 2 and 5. Forward from 3 finds 5; -5 searches from the first byte; 7 lies
// past the six bytes. Backward from 6 finds 5, but from 5 a match there would end past the bound,
// so it finds 2. 99 behaves as the end, and 0 finds nothing.
TEST(TextSearch, ForwardAndBackwardPrimitives) {
  EXPECT_EQ(FindTextForward("abcabc", "bc"), 2);
  EXPECT_EQ(FindTextForward("abcabc", "bc", 3), 5);
  EXPECT_EQ(FindTextForward("abcabc", "bc", -5), 2);
  EXPECT_EQ(FindTextForward("abcabc", "bc", 7), -1);
  EXPECT_EQ(FindTextForward("abc", "", 3), 1);  // an empty marker is found at position 1
  EXPECT_EQ(FindTextForward("abc", "", 4), -1);
  EXPECT_EQ(FindTextBackward("abcabc", "bc", 6), 5);
  EXPECT_EQ(FindTextBackward("abcabc", "bc", 5), 2);  // must lie wholly inside
  EXPECT_EQ(FindTextBackward("abcabc", "bc", 99), 5);
  EXPECT_EQ(FindTextBackward("abcabc", "bc", 0), -1);
  EXPECT_EQ(FindTextBackward("abc", "", 1), 1);
  EXPECT_EQ(FindTextBackward("", "", 1), -1);
}

// A lone D6 at the end is found as a single byte at 3, and the cut after b returns it. A two-byte
// marker beginning with it can't match past the end, so nothing is cut.
TEST(TextSearch, LoneLeadByteAtEndIsHarmless) {
  const std::string text = "ab\xD6";
  EXPECT_EQ(FindTextForward(text, "\xD6"), 3);
  EXPECT_EQ(TextRightOf(text, "b"), "\xD6");
  EXPECT_EQ(TextLeftOf(text, "\xD6\xD0"), "");
}

}  // namespace
