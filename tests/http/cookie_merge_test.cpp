/*
 * Checks MergeCookies, which folds a fresh cookie string into the old one, writing the result back
 * into the old string as well as returning it, plus helpers for cookie names, item lookup and
 * removal of duplicates by separator or by character.
 */
#include "http/cookie_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MergeCase {
  std::string old;
  std::string fresh;
  std::string merged;
};

// Fresh cookies come first, then old ones whose names the fresh part lacks; a value of deleted
// removes the name, a repeated old name keeps its first value, repeated fresh pairs stay unless
// identical, and names are compared with case.
TEST(MergeCookiesTest, NewerWinsDeletionsAndRepeatsGo) {
  const MergeCase cases[] = {
      {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1"},
      {"sid=abc; x=1", "sid=deleted", "x=1"},
      {"a=1;", "", "a=1"},
      {"", "", ""},
      {"a=1; a=2", "", "a=1"},
      {"", "a=1; a=2", "a=1; a=2"},
      {"", "a=1; a=1", "a=1"},
      {"x=1", "A=2; a=3", "A=2; a=3; x=1"},
      {" a = 1 ; b=2 ", "b=5", "b=5; a = 1 "},
      {"a=1;b=2", "c=3", "c=3; a=1;b=2"},
      {"flag; a=1", "flag", "flag; a=1"},
      {"x=deleted", "", ""},
      {"a=1; b=2", "b=3; a=deleted", "b=3"},
      {"\xA1\xA1" "a=1\xA1\xA1", "b=2;", "b=2; a=1"},
  };
  for (const MergeCase& c : cases) {
    Text cookies = c.old;
    Text fresh = c.fresh;
    const Text result = MergeCookies(cookies, fresh);
    EXPECT_EQ(result, c.merged) << "old '" << c.old << "' new '" << c.fresh << "'";
    EXPECT_EQ(cookies, c.merged);
  }
}

TEST(MergeCookiesTest, LeavesNewCookiesTrimmed) {
  Text cookies = "a=1";
  Text fresh = "  b=2 ";
  MergeCookies(cookies, fresh);
  EXPECT_EQ(fresh, "b=2");
  fresh = " b=2;";
  MergeCookies(cookies, fresh);
  // A trailing semicolon is kept as the separator "; " after trimming.
  EXPECT_EQ(fresh, "b=2; ");
}

TEST(CookieItemsTest, NamesAndLookups) {
  EXPECT_EQ(CookieName(" sid =abc"), "sid");
  EXPECT_EQ(CookieName(" flag "), "flag");
  EXPECT_EQ(CookieName("=v"), "");
  const std::vector<Text> items = {"a=1", " b =2", "flag"};
  EXPECT_TRUE(HasCookieName(items, "b"));
  EXPECT_TRUE(HasCookieName(items, "flag"));
  EXPECT_FALSE(HasCookieName(items, "A"));
  // IndexOfItem counts from 1 and needs the whole item to match, so " b =2" does not match b.
  EXPECT_EQ(IndexOfItem(items, "flag"), 3);
  EXPECT_EQ(IndexOfItem(items, "b"), -1);
  EXPECT_EQ(IndexOfItem({}, ""), -1);
}

TEST(RemoveDuplicateItemsTest, BySeparatorAndByCharacter) {
  EXPECT_EQ(RemoveDuplicateItems("abca", ",", false), "a,b,c");
  EXPECT_EQ(RemoveDuplicateItems("a; b; a; ; ", "; ", true), "a; b; ");
  EXPECT_EQ(RemoveDuplicateItems("", "; ", true), "");
  // A double-byte character and a CR LF pair are single characters.
  EXPECT_EQ(RemoveDuplicateItems("\xD6\xD0\r\n\xD6\xD0\r", "|", false), "\xD6\xD0|\r\n|\r");
  EXPECT_EQ(SplitCharacters("a\xD6\xD0\r\n\n\xD6"),
            (std::vector<Text>{"a", "\xD6\xD0", "\r\n", "\n", "\xD6"}));
}

}  // namespace
