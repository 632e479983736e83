/*
 * Builds the GBK table once, on first use, by asking iconv to decode each well-formed double-byte
 * pair. Fill tries CP936 first and falls back to GB18030 only for private-use results, then fills
 * both directions of the table.
 */
#include "fields/gbk_table.h"

#include <iconv.h>

#include <memory>

namespace {

// The one code point that the two bytes decode to, or 0.
char32_t DecodePair(iconv_t cd, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8];
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = sizeof in;
  size_t outLeft = sizeof out;
  // Resets the conversion state so that a failure on the previous pair cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) return 0;
  // The pair must consume both input bytes and produce exactly one 4-byte UTF-32 unit.
  if (inLeft != 0 || sizeof out - outLeft != 4) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16) | char32_t{out[3]} << 24;
}

bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

void Fill(GbkTable& table) {
  iconv_t gbk = iconv_open("UTF-32LE", "CP936");
  iconv_t gb18030 = iconv_open("UTF-32LE", "GB18030");
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (!IsGbkTrail(static_cast<unsigned char>(trail))) continue;
      char32_t c = gbk != iconv_t(-1) ? DecodePair(gbk, lead, trail) : 0;
      if (c == 0 && gb18030 != iconv_t(-1)) {
        c = DecodePair(gb18030, lead, trail);
        if (!IsPrivateUse(c)) c = 0;
      }
      if (c == 0 || c > 0xFFFF) continue;
      const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
      table.toUnicode[code] = static_cast<uint16_t>(c);
      // When several codes give the same character, encoding keeps the first one reached: lowest
      // lead, then lowest trail.
      if (table.fromUnicode[c] == 0) table.fromUnicode[c] = code;
    }
  }
  // Set after the loop so it overrides any double-byte code found for the same character.
  table.fromUnicode[0x20AC] = 0x80;  // the euro sign is the single byte 80 in code page 936
  if (gbk != iconv_t(-1)) iconv_close(gbk);
  if (gb18030 != iconv_t(-1)) iconv_close(gb18030);
}

}  // namespace

const GbkTable& TheGbkTable() {
  static const std::unique_ptr<GbkTable> table = [] {
    // The two arrays hold 65536 16-bit entries each, 262144 bytes in all, so the table is kept on
    // the heap.
    auto t = std::make_unique<GbkTable>();  // value-initialised: all zero
    Fill(*t);
    return t;
  }();
  return *table;
}
