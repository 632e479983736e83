// The edge conversions copy ASCII runs a word at a time and decode only the rest. Random
// texts that mix runs of every length with every kind of other character (and every kind
// of broken one) must come out exactly as a character-by-character conversion gives them,
// and well-formed ones exactly as iconv gives them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

#include "fields/charset.h"
#include "fields/local_utf8.h"
#include "tests/fields/char_by_char.h"

namespace {

std::string Pair(unsigned lead, unsigned trail) {
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

std::string AsciiRun(std::mt19937& random) {
  std::string run(random() % 41, '\0');
  for (char& c : run) {
    const unsigned r = random() % 100;
    c = static_cast<char>(r == 0 ? 0 : r == 1 ? '\n' : r == 2 ? '\\' : ' ' + random() % 95);
  }
  return run;
}

std::string RandomGbk(std::mt19937& random) {
  std::string s;
  const int pieces = static_cast<int>(random() % 24);
  for (int i = 0; i < pieces; ++i) {
    const unsigned lead = 0x81 + random() % 0x7E;
    switch (random() % 12) {
      case 0: case 1: case 2: s += AsciiRun(random); break;
      case 3: case 4: s += Pair(0xB0 + random() % 0x28, 0xA1 + random() % 0x5E); break;  // hanzi
      case 5: s += Pair(0xAA + random() % 6, 0xA1 + random() % 0x5E); break;      // user-defined
      case 6: s += Pair(0xF8 + random() % 7, 0xA1 + random() % 0x5E); break;      // user-defined
      case 7: s += Pair(0xA1 + random() % 7, 0x40 + random() % 0x61); break;      // user-defined
      case 8: s += Pair(lead, 0x40 + random() % 0xBF); break;  // any pair, assigned or not
      case 9: s += static_cast<char>(lead); break;               // a lead byte on its own
      case 10: s += "\x80"; break;                                 // the euro sign
      default: s += random() % 2 ? std::string("\xFF") : std::string(1, '\0'); break;
    }
  }
  return s;
}

std::string RandomUtf8(std::mt19937& random) {
  static const std::vector<std::string> kBroken = {
      "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xF5\x80", "\xFF", "\xE4\xB8", "\xF0\x9F\x98", "\xC3", "\xE4"};
  std::string s;
  const int pieces = static_cast<int>(random() % 24);
  for (int i = 0; i < pieces; ++i) {
    unsigned char bytes[4];
    char32_t cp = 0;
    switch (random() % 10) {
      case 0: case 1: case 2: s += AsciiRun(random); continue;
      case 3: case 4: cp = 0x4E00 + random() % 0x51A6; break;  // CJK ideographs
      case 5: cp = 0xE000 + random() % 0x766; break;           // the user-defined areas
      case 6: cp = 0x80 + random() % 0x780; break;              // two bytes, mostly not GBK
      case 7: cp = random() % 2 ? 0x20AC : 0x1F600 + random() % 0x50; break;
      default: s += kBroken[random() % kBroken.size()]; continue;
    }
    s.append(reinterpret_cast<const char*>(bytes),
             reinterpret_cast<const char*>(WriteUtf8(cp, bytes)));
  }
  return s;
}

std::string BeforeNul(const std::string& s) { return s.substr(0, s.find('\0')); }

TEST(BulkConversionTest, MixedTextsMatchCharacterByCharacterConversion) {
  std::mt19937 random(936);
  for (int i = 0; i < 30000; ++i) {
    const std::string gbk = RandomGbk(random);
    const std::string utf8 = RandomUtf8(random);
    ASSERT_EQ(LocalToUtf8(gbk), GbkToUtf8CharByChar(gbk)) << i;
    ASSERT_EQ(Utf8ToLocal(utf8), Utf8ToGbkCharByChar(utf8)) << i;
    // ConvertCharset ends at the first NUL.
    ASSERT_EQ(StringOf(ConvertCharset(BytesOf(gbk), "GBK", "UTF-8")),
              GbkToUtf8CharByChar(BeforeNul(gbk))) << i;
    ASSERT_EQ(StringOf(ConvertCharset(BytesOf(utf8))), Utf8ToGbkCharByChar(BeforeNul(utf8))) << i;
  }
}

TEST(BulkConversionTest, LongRunsAndTheEuroSignsWorstCase) {
  const std::string ascii(1000, 'a');
  const std::string euros(1000, '\x80');  // each one byte that takes three
  for (const std::string& gbk : {ascii, euros, ascii + euros, euros + ascii + "\xD6\xD0",
                                 "\xD6\xD0" + ascii + "\x80" + ascii + "\xD6"}) {
    EXPECT_EQ(LocalToUtf8(gbk), GbkToUtf8CharByChar(gbk));
    const std::string utf8 = GbkToUtf8CharByChar(gbk);
    EXPECT_EQ(Utf8ToLocal(utf8), Utf8ToGbkCharByChar(utf8));
  }
}

// One character of a well-formed text, in both encodings, as iconv has them.
struct Character {
  std::string gbk;
  std::string utf8;
};

std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return {};
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  size_t srcLeft = in.size();
  size_t dstLeft = out.size();
  const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || srcLeft != 0) return {};
  out.resize(out.size() - dstLeft);
  return out;
}

// The GB2312 characters through CP936; the user-defined areas through GB18030, which has
// the private-use mappings glibc's CP936 refuses. Only characters that come back to the
// same two bytes, so that both directions can be checked.
std::vector<Character> WellFormedCharacters() {
  std::vector<Character> characters;
  auto add = [&](unsigned lead, unsigned trail, const char* charset) {
    const std::string gbk = Pair(lead, trail);
    const std::string utf8 = Iconv("UTF-8", charset, gbk);
    if (!utf8.empty() && Iconv(charset, "UTF-8", utf8) == gbk) characters.push_back({gbk, utf8});
  };
  for (unsigned lead = 0xA1; lead <= 0xF7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; trail += 3) add(lead, trail, "CP936");
  for (unsigned lead = 0xAA; lead <= 0xAF; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; trail += 3) add(lead, trail, "GB18030");
  for (unsigned lead = 0xF8; lead <= 0xFE; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; trail += 3) add(lead, trail, "GB18030");
  for (unsigned lead = 0xA1; lead <= 0xA7; ++lead)
    for (unsigned trail = 0x40; trail <= 0xA0; trail += 3)
      if (trail != 0x7F) add(lead, trail, "GB18030");
  return characters;
}

TEST(BulkConversionTest, WellFormedTextsAgreeWithIconv) {
  const std::vector<Character> characters = WellFormedCharacters();
  ASSERT_GT(characters.size(), 3000u);
  std::mt19937 random(65001);
  for (int i = 0; i < 3000; ++i) {
    std::string gbk;
    std::string utf8;
    const int pieces = static_cast<int>(random() % 40);
    for (int k = 0; k < pieces; ++k) {
      if (random() % 3 == 0) {
        const std::string run = AsciiRun(random);  // NULs included: these keep them
        gbk += run;
        utf8 += run;
      } else {
        const Character& c = characters[random() % characters.size()];
        gbk += c.gbk;
        utf8 += c.utf8;
      }
    }
    ASSERT_EQ(LocalToUtf8(gbk), utf8) << i;
    ASSERT_EQ(Utf8ToLocal(utf8), gbk) << i;
  }
}

}  // namespace
