#pragma once
// GBK <-> UTF-8 for whole texts: every answer and every JSON parse goes through here.
// Internal to fields/.
//
// Answers are mostly ASCII, so ASCII runs are copied a word at a time; only the other
// characters are decoded one by one, with the decoders' own steps, so the result is the
// one character-by-character decoding gives. The output is sized once, for the worst case,
// and cut to what was written. A character the other side lacks, or a bad sequence,
// becomes one "?". NUL bytes are ordinary characters here.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/byte_words.h"
#include "fields/unicode_codecs.h"

namespace bulk {

// Room kept past the end of the output: ASCII runs are stored a whole word at a time,
// and callers often append a terminator or padding.
constexpr size_t kSlack = 16;

// Copies the ASCII bytes at in, up to the next byte of 0x80 or above or the end, and moves
// both pointers past them. out needs 8 bytes of room past the bytes copied.
inline void CopyAsciiRun(const unsigned char*& in, const unsigned char* end,
                         unsigned char*& out) {
  while (end - in >= 16) {
    if ((LoadWord(in) | LoadWord(in + 8)) & kHighBits) break;
    std::memcpy(out, in, 16);
    in += 16;
    out += 16;
  }
  while (end - in >= 8) {
    const uint64_t word = LoadWord(in);
    std::memcpy(out, in, 8);
    if (word & kHighBits) {
      const int ascii = BytesBeforeMark(word & kHighBits);
      in += ascii;
      out += ascii;
      return;
    }
    in += 8;
    out += 8;
  }
  while (in < end && *in < 0x80) *out++ = *in++;
}

inline unsigned char* BytesOfOut(auto& out) { return reinterpret_cast<unsigned char*>(out.data()); }

// Appends the UTF-8 of a GBK text to out (a std::string or Bytes).
template <class Out>
void AppendGbkAsUtf8(std::string_view gbk, Out& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* end = p + gbk.size();
  // A double-byte character takes at most three bytes, anything else one, except the euro
  // sign: one byte that takes three. Room for that worst case is made at the first one.
  size_t used = out.size();
  out.resize(used + gbk.size() + gbk.size() / 2 + kSlack);
  unsigned char* o = BytesOfOut(out) + used;
  bool roomForEuros = false;
  const GbkTable& table = TheGbkTable();
  while (p < end) {
    CopyAsciiRun(p, end, o);
    while (p < end && *p >= 0x80) {
      if (*p == 0x80 && !roomForEuros) {
        used = static_cast<size_t>(o - BytesOfOut(out));
        out.resize(used + 3 * static_cast<size_t>(end - p) + kSlack);
        o = BytesOfOut(out) + used;
        roomForEuros = true;
      }
      const char32_t cp = DecodeGbkNonAscii(table, p, end);
      if (cp == kReplacementChar) *o++ = '?';  // GBK has no U+FFFD: always a bad byte
      else o = WriteUtf8(cp, o);
    }
  }
  out.resize(static_cast<size_t>(o - BytesOfOut(out)));
}

// Appends the GBK of a UTF-8 text to out (a std::string or Bytes).
template <class Out>
void AppendUtf8AsGbk(std::string_view utf8, Out& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  // GBK never takes more bytes than UTF-8 for a character, and a bad sequence (at least
  // one byte) becomes one "?".
  const size_t used = out.size();
  out.resize(used + utf8.size() + kSlack);
  unsigned char* o = BytesOfOut(out) + used;
  const GbkTable& table = TheGbkTable();
  while (p < end) {
    CopyAsciiRun(p, end, o);
    while (p < end && *p >= 0x80) {
      const char32_t cp = DecodeUtf8NonAscii(p, end);
      const uint16_t code = cp <= 0xFFFF ? table.fromUnicode[cp] : 0;
      if (code == 0) {
        *o++ = '?';
      } else {
        if (code > 0xFF) *o++ = static_cast<unsigned char>(code >> 8);
        *o++ = static_cast<unsigned char>(code & 0xFF);
      }
    }
  }
  out.resize(static_cast<size_t>(o - BytesOfOut(out)));
}

}  // namespace bulk
