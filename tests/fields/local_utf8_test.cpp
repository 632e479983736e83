#include "fields/local_utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalUtf8Test, ConvertsBothWays) {
  struct Case {
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"", ""},
      {"abc/1.mp4", "abc/1.mp4"},
      {"采集", "\xB2\xC9\xBC\xAF"},
      {"数据库文件.ini", "\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4\xBC\xFE.ini"},
      {"１、，", "\xA3\xB1\xA1\xA2\xA3\xAC"},  // full-width forms
      {"\xEE\x80\x80", "\xAA\xA1"},           // U+E000, first user-defined character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToLocal(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(LocalToUtf8(c.gbk), c.utf8) << c.utf8;
  }
}

TEST(LocalUtf8Test, WhatTheOtherSideLacksBecomesAQuestionMark) {
  EXPECT_EQ(Utf8ToLocal("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji GBK lacks
  EXPECT_EQ(Utf8ToLocal("a\xFF" "b"), "a?b");              // not UTF-8
  EXPECT_EQ(Utf8ToLocal("a\xE9\x87"), "a?");                // cut off at the end
  EXPECT_EQ(LocalToUtf8("a\xFF" "b"), "a?b");
  EXPECT_EQ(LocalToUtf8("\xB2\xC9\xBC"), "采?");  // a lead byte without its trail
}

}  // namespace
