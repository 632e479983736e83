/*
 * Checks ReplaceSeveral, which applies its find and replace pairs one after another to the text,
 * takes an optional count, a start and a case flag after its five pairs, and matches only whole
 * characters of double-byte text.
 */
#include "fields/replace_several.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplaceSeveralTest, PairsApplyInTurn) {
  // a becomes b first, giving bbc, so the second pair then sees all three b's.
  EXPECT_EQ(ReplaceSeveral("abc", "a", "b", "b", "c"), "ccc");
  EXPECT_EQ(ReplaceSeveral("a-b-c", "-", "+", "", "x", "c", "C"), "a+b+C");
  EXPECT_EQ(ReplaceSeveral("aaa", "a", "aa"), "aaaaaa");  // replacements are not searched again
  EXPECT_EQ(ReplaceSeveral("", "a", "b"), "");
  EXPECT_EQ(ReplaceSeveral("abc", "", "x"), "abc");
}

TEST(ReplaceSeveralTest, CountStartAndCase) {
  EXPECT_EQ(ReplaceSeveral("aAaA", "a", "x"), "xxxx");
  // true makes the match case-sensitive, so only the lower-case a's change; without it both cases
  // change.
  EXPECT_EQ(ReplaceSeveral("aAaA", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, std::nullopt, 1, true),
            "xAxA");
  EXPECT_EQ(ReplaceSeveral("aaaa", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, 2), "xxaa");
  EXPECT_EQ(ReplaceSeveral("aaaa", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, 0), "aaaa");
  // A start of 3 leaves the first two occurrences; 0 acts as no start at all, and 9 lies past
  // every match.
  EXPECT_EQ(ReplaceSeveral("aaaa", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, std::nullopt, 3),
            "aaxx");
  EXPECT_EQ(ReplaceSeveral("aaaa", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, std::nullopt, 0),
            "xxxx");
  EXPECT_EQ(ReplaceSeveral("aaaa", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, std::nullopt, 9),
            "aaaa");
  EXPECT_EQ(ReplaceSeveral("aaaa", "a", "x", {}, {}, {}, {}, {}, {}, {}, {}, 1, 2), "axaa");
}

TEST(ReplaceSeveralTest, NeverMatchesATrailByte) {
  // 815C ends in the backslash byte and 8141 in "A": neither is a character of its own.
  EXPECT_EQ(ReplaceSeveral("\x81\x5C\\", "\\", "/"), "\x81\x5C/");
  EXPECT_EQ(ReplaceSeveral("\x81\x41" "a", "a", "b"), "\x81\x41" "b");
}

}  // namespace
