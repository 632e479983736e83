#include "fields/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(CodePageTest, CodePageToUtf16EndsInOneNulUnit) {
  EXPECT_EQ(CodePageToUtf16("ab", 936), u"ab\0"s);
  EXPECT_EQ(CodePageToUtf16(Bytes{'a', 'b'}, 936), u"ab\0"s);
  EXPECT_EQ(CodePageToUtf16("\xD6\xD0", 0), u"\u4E2D\0"s);
  EXPECT_EQ(CodePageToUtf16("\xE4\xB8\xAD", 65001), u"\u4E2D\0"s);
  EXPECT_EQ(CodePageToUtf16("a\0b"s, 936), u"a\0"s);  // stops at the first zero byte
  EXPECT_EQ(CodePageToUtf16("\0b"s, 936), u"");
  EXPECT_EQ(CodePageToUtf16("", 936), u"");
  EXPECT_EQ(CodePageToUtf16("ab", 1252), u"");  // not a supported code page
}

TEST(CodePageTest, CutUtf16AtNul) {
  struct Case {
    std::u16string input;
    bool appendNul;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {u"a\0b"s, false, u"a"},    {u"a\0b"s, true, u"a\0"s}, {u"ab", false, u"ab"},
      {u"ab", true, u"ab\0"s},    {u"\0a"s, false, u""},     {u"\0a"s, true, u""},
      {u"", true, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutUtf16AtNul(c.input, c.appendNul), c.expected);
}

TEST(CodePageTest, TextToUtf16KeepsOrDropsTheNulUnit) {
  EXPECT_EQ(TextToUtf16("\xD6\xD0" "a"), u"\u4E2Da\0"s);
  EXPECT_EQ(TextToUtf16("\xD6\xD0" "a", true), u"\u4E2Da");
  EXPECT_EQ(TextToUtf16(""), u"");
  EXPECT_EQ(TextToUtf16("", true), u"");
}

TEST(CodePageTest, Utf16ToCodePage) {
  EXPECT_EQ(Utf16ToCodePage(u"ab", 65001), (Bytes{'a', 'b'}));
  EXPECT_EQ(Utf16ToCodePage(u"a\0b"s, 65001), (Bytes{'a'}));
  EXPECT_EQ(Utf16ToCodePage(u"\u4E2D\u20AC", 936), (Bytes{0xD6, 0xD0, 0x80}));
  EXPECT_EQ(Utf16ToCodePage(u"", 936), Bytes{});
  EXPECT_EQ(Utf16ToCodePage(u"ab", 1252), Bytes{});
  // Characters GBK lacks: one "?" each, a surrogate pair being one character.
  EXPECT_EQ(Utf16ToText(u"\u0E01x\U0001F600y"), "?x?y");
  EXPECT_EQ(Utf16ToText(u"\u4E2D", 936), "\xD6\xD0");
  // A lone surrogate is a bad unit: "?" in GBK, U+FFFD in UTF-8.
  EXPECT_EQ(Utf16ToText(u"a\xD800" "b"), "a?b");
  EXPECT_EQ(Utf16ToText(u"a\xDC00", 65001), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToText(u"\U0001F600", 65001), "\xF0\x9F\x98\x80");
}

TEST(CodePageTest, GbkToUtf8) {
  struct Case {
    std::string gbk;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"\xD6\xD0", "\xE4\xB8\xAD"},          // 中
      {"\xC3\xFB", "\xE5\x90\x8D"},          // 名
      {"\xD6\xB5", "\xE5\x80\xBC"},          // 值
      {"abc", "abc"},
      {"", ""},
      {"\x80", "\xE2\x82\xAC"},              // euro sign
      {"\xAA\xA1", "\xEE\x80\x80"},          // user-defined area, first of each block
      {"\xF8\xA1", "\xEE\x88\xB4"},
      {"\xA1\x40", "\xEE\x93\x86"},
      {"\xFE\xFE", "\xEE\x93\x85"},          // and last
      {"\xA7\xA0", "\xEE\x9D\xA5"},
      // Bad GBK: each bad sequence becomes U+FFFD and the text goes on.
      {"\x81", "\xEF\xBF\xBD"},              // lead byte at the end
      {"\x81 a", "\xEF\xBF\xBD a"},          // lead byte without a trail
      {"\xFF" "a", "\xEF\xBF\xBD" "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.gbk;
    EXPECT_EQ(GbkToUtf8Bytes(c.gbk), BytesOf(c.utf8)) << c.gbk;
  }
}

// Every double-byte GBK character goes to one UTF-16 unit and back to its own two bytes;
// the standard ones agree with glibc's CP936.
TEST(CodePageTest, EveryDoubleByteCharacterRoundTrips) {
  iconv_t oracle = iconv_open("UTF-16LE", "CP936");
  ASSERT_NE(oracle, iconv_t(-1));
  int assigned = 0;
  int privateUse = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string units = TextToUtf16(pair, true);
      ASSERT_EQ(units.size(), 1u) << std::hex << lead << trail;
      if (units[0] == 0xFFFD) continue;  // unassigned code
      ++assigned;
      if (units[0] >= 0xE000 && units[0] <= 0xF8FF) ++privateUse;
      EXPECT_EQ(Utf16ToText(units), pair) << std::hex << lead << trail;

      char in[2] = {pair[0], pair[1]};
      char out[8];
      char* inp = in;
      char* outp = out;
      size_t inLeft = 2, outLeft = sizeof out;
      iconv(oracle, nullptr, nullptr, nullptr, nullptr);
      if (iconv(oracle, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1)) {
        ASSERT_EQ(outp - out, 2);
        EXPECT_EQ(units[0], static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                                  static_cast<unsigned char>(out[1]) << 8));
      }
    }
  }
  iconv_close(oracle);
  EXPECT_GE(assigned, 21791 + 1894);  // GBK proper and its three user-defined areas
  EXPECT_GE(privateUse, 1894);
}

TEST(CodePageTest, ThreadsConvertingAtOnceAgreeWithOneThread) {
  std::string gbk;
  for (unsigned lead = 0xB0; lead <= 0xF7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      gbk += static_cast<char>(lead);
      gbk += static_cast<char>(trail);
    }
  gbk += "\xAA\xA1 ascii \x80";
  std::vector<std::string> results(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 10; ++round) {
        std::string r = i % 2 ? GbkToUtf8(gbk) : Utf16ToText(TextToUtf16(gbk));
        if (round == 0) results[i] = r;
        else if (r != results[i]) results[i] = "differs";
      }
    });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < results.size(); ++i)
    EXPECT_EQ(results[i], i % 2 ? GbkToUtf8(gbk) : gbk) << i;
}

}  // namespace
