/*
 * Tests FieldList, an ordered list of name/value pairs that keeps duplicate names. The list can be
 * read back as names and values, or rendered as form, header or JSON text. AddField and
 * AddFieldsFromQuery take an optional flag that converts GBK input to UTF-8 when the pair is
 * stored. The tests cover lookup by the first match, query parsing, percent-encoding, line-break
 * and JSON escaping, the two static string helpers, and copies that share nothing with their
 * source.
 */
#include "fields/field_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Zips GetNames with GetValues. The loop stops at the shorter list, so a size mismatch is reported
// by the EXPECT rather than read past the end.
Pairs PairsOf(const FieldList& list) {
  std::vector<Text> names, values;
  list.GetNames(names);
  list.GetValues(values);
  EXPECT_EQ(names.size(), values.size());
  Pairs out;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    out.emplace_back(names[i], values[i]);
  return out;
}

// GetField, SetField and RemoveField act only on the first pair with the name. Removing a missing
// name leaves the list as it was.
TEST(FieldListTest, DuplicateNamesFirstPairWins) {
  FieldList list;
  list.AddField("a", "1");
  list.AddField("b", "2");
  list.AddField("a", "3");
  EXPECT_EQ(list.GetField("a"), "1");
  EXPECT_EQ(list.FormText(), "a=1&b=2&a=3");

  list.SetField("a", "x");
  EXPECT_EQ(PairsOf(list), (Pairs{{"a", "x"}, {"b", "2"}, {"a", "3"}}));
  list.RemoveField("a");
  EXPECT_EQ(PairsOf(list), (Pairs{{"b", "2"}, {"a", "3"}}));
  list.RemoveField("missing");
  EXPECT_EQ(PairsOf(list), (Pairs{{"b", "2"}, {"a", "3"}}));
}

// Names match case-sensitively and with no trimming. A miss returns an empty string, and the empty
// name is an ordinary name.
TEST(FieldListTest, NamesMatchExactly) {
  FieldList list;
  list.AddField("User-Agent", "ua");
  list.AddField("", "empty name");
  EXPECT_EQ(list.GetField("user-agent"), "");
  EXPECT_EQ(list.GetField("User-Agent"), "ua");
  EXPECT_EQ(list.GetField(""), "empty name");
  EXPECT_EQ(list.GetField("User-Agent "), "");
}

// The conversion flag belongs to each AddField call. SetField appends a missing name with its
// bytes unchanged, even next to a converted pair.
TEST(FieldListTest, SetFieldOnMissingNameAppendsUnconverted) {
  FieldList list;
  list.AddField("\xC3\xFB", "\xD6\xB5", true);
  list.SetField("\xD6\xD0", "\xD6\xD0");
  EXPECT_EQ(PairsOf(list), (Pairs{{"\xE5\x90\x8D", "\xE5\x80\xBC"}, {"\xD6\xD0", "\xD6\xD0"}}));
}

TEST(FieldListTest, AddFieldStoresGbkOrUtf8) {
  FieldList list;
  list.AddField("\xC3\xFB", "\xD6\xB5");        // 名, 值
  list.AddField("\xC3\xFB", "\xD6\xB5", true);
  EXPECT_EQ(PairsOf(list),
            (Pairs{{"\xC3\xFB", "\xD6\xB5"}, {"\xE5\x90\x8D", "\xE5\x80\xBC"}}));
}

// The case table traces the parsing rules. Every "&"-separated segment gives a pair, except an
// empty last segment, so "&" gives one pair and "&a=1&&b=2&" gives four. A segment without "="
// gives an empty pair. "k=v=w" keeps only the text after the last "=". Nothing is percent-decoded
// or plus-decoded.
TEST(FieldListTest, AddFieldsFromQuery) {
  struct Case {
    std::string text;
    Pairs expected;
  };
  const std::vector<Case> cases = {
      {"&a=1&&b=2&", {{"", ""}, {"a", "1"}, {"", ""}, {"b", "2"}}},
      {"", {}},
      {"&", {{"", ""}}},
      {"novalue", {{"", ""}}},
      {"k=v=w", {{"k", "w"}}},
      {"a=x+y%20z", {{"a", "x+y%20z"}}},
      {"a=", {{"a", ""}}},
      {"=v", {{"", "v"}}},
      {"\xC3\xFB=\xD6\xB5&t=1", {{"\xC3\xFB", "\xD6\xB5"}, {"t", "1"}}},
  };
  for (const auto& c : cases) {
    FieldList list;
    list.AddFieldsFromQuery(c.text);
    EXPECT_EQ(PairsOf(list), c.expected) << c.text;
  }
  FieldList utf8;
  utf8.AddFieldsFromQuery("\xC3\xFB=\xD6\xB5", true);
  EXPECT_EQ(PairsOf(utf8), (Pairs{{"\xE5\x90\x8D", "\xE5\x80\xBC"}}));
}

// FormText(true) encodes spaces as "+", encodes high bytes and the separators "&" and "=" as
// uppercase %XX, and leaves other ASCII as it is. The plain form copies the bytes unchanged.
TEST(FieldListTest, FormText) {
  FieldList list;
  EXPECT_EQ(list.FormText(), "");
  EXPECT_EQ(list.FormText(true), "");
  list.AddField("a", "");
  EXPECT_EQ(list.FormText(), "a=");
  list.ClearFields();
  list.AddField("q", "a b");
  list.AddField("t", "\xD6\xD0");
  EXPECT_EQ(list.FormText(), "q=a b&t=\xD6\xD0");
  EXPECT_EQ(list.FormText(true), "q=a+b&t=%D6%D0");
  list.AddField("n&m", "x=y");
  EXPECT_EQ(list.FormText(true), "q=a+b&t=%D6%D0&n%26m=x%3Dy");
}

// Lines are joined by CRLF with no trailing break. Encoding applies to the value only, and "/" is
// escaped there.
TEST(FieldListTest, HeaderText) {
  FieldList list;
  EXPECT_EQ(list.HeaderText(), "");
  list.AddField("A", "1");
  list.AddField("B", "2");
  EXPECT_EQ(list.HeaderText(), "A: 1\r\nB: 2");

  FieldList encoded;
  encoded.AddField("X-Y", "a/b c");
  EXPECT_EQ(encoded.HeaderText(true), "X-Y: a%2Fb+c");
  EXPECT_EQ(encoded.HeaderText(), "X-Y: a/b c");
}

// In plain text each CR and LF in a name or value becomes a space. In encoded text the value's CR
// and LF are percent-encoded, but the name's still become spaces.
TEST(FieldListTest, HeaderTextNeverLetsAPairAddALine) {
  FieldList list;
  list.AddField("X-A", "v\r\nInjected: 1");
  list.AddField("X-\nB", "2\r");
  EXPECT_EQ(list.HeaderText(), "X-A: v  Injected: 1\r\nX- B: 2 ");
  EXPECT_EQ(list.HeaderText(true), "X-A: v%0D%0AInjected%3A+1\r\nX- B: 2%0D");
}

TEST(FieldListTest, JsonText) {
  FieldList list;
  EXPECT_EQ(list.JsonText(), "{}");
  list.AddField("a", "1");
  list.AddField("b", "");
  EXPECT_EQ(list.JsonText(), R"({"a":"1","b":""})");
}

// Quotes, backslashes and control characters are escaped as JSON requires. The loop walks GBK by
// whole characters, so a trail byte equal to a backslash is left alone. A lead byte with no valid
// trail, including one at the end of a name or value, becomes "?".
TEST(FieldListTest, JsonTextEscapesEveryString) {
  struct Case {
    std::string name;
    std::string value;
    bool toUtf8;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"q", "say \"hi\"", false, R"({"q":"say \"hi\""})"},
      {"n\"m", "v", false, R"({"n\"m":"v"})"},
      {"p", "C:\\dir\\", false, R"({"p":"C:\\dir\\"})"},
      {"c", "a\r\nb\t\x01", false, R"({"c":"a\r\nb\t\u0001"})"},
      // GBK 815C holds a backslash byte as its trail: the character stays whole.
      {"g", "\x81\x5C\xD6\xD0", false, "{\"g\":\"\x81\x5C\xD6\xD0\"}"},
      // In UTF-8 the same byte after a Chinese character is a real backslash.
      {"u", "\xD6\xD0\\", true, "{\"u\":\"\xE4\xB8\xAD\\\\\"}"},
      // A lead byte without its trail must not take the backslash of the next escape as
      // its trail, which would leave the quote unescaped: it is written "?".
      {"l", "\xFD\"x", false, R"({"l":"?\"x"})"},
      {"k", "\x81\n", false, R"({"k":"?\n"})"},
      {"e\x81", "a\x81", false, R"({"e?":"a?"})"},
  };
  for (const auto& c : cases) {
    FieldList list;
    list.AddField(c.name, c.value, c.toUtf8);
    EXPECT_EQ(list.JsonText(), c.expected) << c.value;
  }
}

// StripAffix removes the affix at most once from each end, so "x,," gives "x,". It changes the
// text in place and returns it. An empty affix, or one longer than the text, leaves the text as it
// was.
TEST(FieldListTest, EscapeQuotesAndStripAffix) {
  EXPECT_EQ(FieldList::EscapeQuotes("a\"b\"\""), "a\\\"b\\\"\\\"");
  EXPECT_EQ(FieldList::EscapeQuotes(""), "");

  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"x,", ",", "x"}, {",x,", ",", "x"}, {",", ",", ""},   {"x", "", "x"},
      {",,", ",", ""},  {"ab", "abc", "ab"}, {"abab", "ab", ""}, {"x,,", ",", "x,"},
  };
  for (const auto& [input, affix, expected] : cases) {
    Text text = input;
    EXPECT_EQ(FieldList::StripAffix(text, affix), expected) << input << " / " << affix;
    EXPECT_EQ(text, expected) << input << " / " << affix;
  }
}

// The copy holds its own pairs: clearing or changing either one leaves the other unchanged.
TEST(FieldListTest, ClearAndCopy) {
  FieldList list;
  list.AddField("a", "1");
  FieldList copy = list;
  list.ClearFields();
  EXPECT_EQ(list.FormText(), "");
  EXPECT_EQ(list.JsonText(), "{}");
  list.AddField("b", "2");
  EXPECT_EQ(list.FormText(), "b=2");
  EXPECT_EQ(copy.FormText(), "a=1");  // the copy shares nothing with its source
  copy.SetField("a", "9");
  EXPECT_EQ(list.FormText(), "b=2");
}

// GetNames and GetValues replace the target's contents rather than appending to them.
TEST(FieldListTest, GetNamesReplacesTheTarget) {
  FieldList list;
  list.AddField("a", "1");
  std::vector<Text> target = {"old", "stuff"};
  list.GetNames(target);
  EXPECT_EQ(target, std::vector<Text>{"a"});
  list.GetValues(target);
  EXPECT_EQ(target, std::vector<Text>{"1"});
}

}  // namespace
