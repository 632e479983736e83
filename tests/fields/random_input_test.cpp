// Random bytes through every conversion: no crash, and the output is always well formed
// in its target encoding.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fields/charset.h"
#include "fields/code_page.h"

namespace {

// Length is 0 to 63; with highBytesOften three bytes in four get the top bit set, so multi-byte
// lead and trail bytes turn up often, otherwise any value, NUL included, may appear.
std::string RandomBytes(std::mt19937& random, bool highBytesOften) {
  std::string s(random() % 64, '\0');
  for (char& c : s) {
    const unsigned r = random();
    // Shifting by 8 keeps the byte apart from the low bits that r % 4 already used.
    c = static_cast<char>(highBytesOften && r % 4 != 0 ? 0x80 | (r >> 8) : r >> 8);
  }
  return s;
}

// Valid exactly when a trip through code page 65001 and back returns the same bytes.
bool IsValidUtf8(const std::string& s) {
  return Utf16ToText(CodePageToUtf16(s, 65001), 65001) == s;
}

bool IsValidGbk(const std::string& s) {
  const std::u16string units = TextToUtf16(s, true);
  return units.find(u'\uFFFD') == std::u16string::npos && Utf16ToText(units) == s;
}

TEST(RandomInputTest, OutputIsAlwaysWellFormed) {
  // A fixed seed, so the iteration index streamed on failure finds the same input again.
  std::mt19937 random(20261212);
  for (int i = 0; i < 20000; ++i) {
    const std::string input = RandomBytes(random, i % 2 == 0);

    const std::string gbk = StringOf(ConvertCharset(BytesOf(input)));
    ASSERT_EQ(gbk.find('\0'), std::string::npos);
    ASSERT_TRUE(IsValidGbk(gbk)) << i;

    const std::string fromGbk = StringOf(ConvertCharset(BytesOf(input), "GBK", "UTF-8"));
    ASSERT_TRUE(IsValidUtf8(fromGbk)) << i;

    const std::string text = input.substr(0, input.find('\0'));
    ASSERT_TRUE(IsValidUtf8(GbkToUtf8(text))) << i;
    ASSERT_TRUE(IsValidGbk(Utf16ToText(CodePageToUtf16(text, 65001)))) << i;
  }
}

}  // namespace
