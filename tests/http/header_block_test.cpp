#include "http/header_block.h"

#include <gtest/gtest.h>

#include <string>

#include "http/text_trim.h"

namespace {

struct NormalizeCase {
  std::string block;
  std::string expected;
};

TEST(NormalizeHeadersTest, CapitalisesNamesAndDropsLinesWithoutColon) {
  const NormalizeCase cases[] = {
      {"user-agent: X\r\naccept-encoding:gzip\r\nno colon line\r\n\r\nx-: v\r\n-x: y\r\n a: b\r\n",
       "User-Agent: X\r\nAccept-Encoding:gzip\r\nX-: v\r\n-X: y\r\n a: b"},
      {"uSER-aGENT:  two spaces", "USER-AGENT:  two spaces"},
      {"content-type: text/html; charset=utf-8", "Content-Type: text/html; charset=utf-8"},
      {": empty name\r\nb:c", ": empty name\r\nB:c"},
      {"a:b", "A:b"},
      {"", ""},
      {"one\r\ntwo\r\n", ""},
      // A lone CR or LF belongs to its line; only CR LF separates.
      {"a: 1\nb: 2\r\nc\rd: 3", "A: 1\nb: 2\r\nC\rd: 3"},
      // A double-byte first character ("中") and a digit stay as they are.
      {"\xD6\xD0-name: v\r\n9x-y: w", "\xD6\xD0-Name: v\r\n9x-Y: w"},
  };
  for (const NormalizeCase& c : cases) {
    EXPECT_EQ(NormalizeHeaders(c.block), c.expected) << c.block;
  }
}

TEST(CapitalizeFirstTest, ChangesOnlyALeadingLowerCaseAsciiLetter) {
  EXPECT_EQ(CapitalizeFirst("abc"), "Abc");
  EXPECT_EQ(CapitalizeFirst("Abc"), "Abc");
  EXPECT_EQ(CapitalizeFirst(""), "");
  EXPECT_EQ(CapitalizeFirst("1a"), "1a");
  EXPECT_EQ(CapitalizeFirst("\xD6\xD0x"), "\xD6\xD0x");
}

TEST(ValueAfterColonTest, TrimsSpacesButNotLineBreaks) {
  EXPECT_EQ(ValueAfterColon("User-Agent:  Foo Bar "), "Foo Bar");
  EXPECT_EQ(ValueAfterColon("none"), "");
  EXPECT_EQ(ValueAfterColon("User-Agent:\r\nAccept: */*"), "\r\nAccept: */*");
  EXPECT_EQ(ValueAfterColon("a:\xA1\xA1 v\t\xA1\xA1"), "v\t");
}

TEST(HasHeaderTest, FindsNameWithColonAnywhereIgnoringCase) {
  EXPECT_TRUE(HasHeader("X-Note: see referer: here", "Referer"));
  EXPECT_FALSE(HasHeader("Accept-Language: zh-cn", "Accept"));
  EXPECT_TRUE(HasHeader("accept: text/html", "Accept"));
  EXPECT_FALSE(HasHeader("", "Accept"));
}

TEST(WithoutBrokenLinesTest, LeavesOutLinesHoldingLoneBreaksOrNul) {
  const NormalizeCase cases[] = {
      {"A: 1\r\nB: 2", "A: 1\r\nB: 2"},
      {"A: 1\nX-Evil: 2\r\nB: 3\rY: 4\r\nC: 5", "C: 5"},
      {"A: 1\r\nB: 2\n\r\nC: 3", "A: 1\r\nC: 3"},
      {std::string("A: 1\r\nB: \0x\r\nC: 3", 17), "A: 1\r\nC: 3"},
      // Empty lines and a final CR LF are no broken lines.
      {"\r\nA: 1\r\n\r\nB: 2\r\n", "\r\nA: 1\r\n\r\nB: 2\r\n"},
      // A CR LF after a lead byte still ends the line, as it does on the wire.
      {"A: \xD6\r\nB: 2\xD6\nC: 3", "A: \xD6"},
      {"\n", ""},
      {"", ""},
  };
  for (const NormalizeCase& c : cases) {
    EXPECT_EQ(WithoutBrokenLines(c.block), c.expected) << c.block;
  }
}

TEST(TrimTextTest, RemovesAsciiAndFullWidthSpacesOnly) {
  EXPECT_EQ(TrimText("  a b  "), "a b");
  EXPECT_EQ(TrimText("\xA1\xA1 x \xA1\xA1"), "x");
  EXPECT_EQ(TrimText("\tx\r\n"), "\tx\r\n");
  EXPECT_EQ(TrimText("   "), "");
  // B0 A1 is one character whose trail byte is A1: the following A1 A1 is the space.
  EXPECT_EQ(TrimText("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
}

}  // namespace
