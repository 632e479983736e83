#pragma once
// The reader's input: the converted text, read and unescaped in place, followed by 16 NUL
// bytes so that a word read anywhere before its end stays inside it. Include after
// <rapidjson/reader.h>.
//
// The reader's own string scan stops at every escape and, after the first one, moves the
// text a byte at a time up to the next 16-byte boundary. The service's URLs hold an
// escaped "&" every few characters, so that was most of a page's reading. Here the scan
// runs a word at a time and undoes the escapes of ASCII characters on the way; the
// reader sees only a string's end, a control character or another escape, and handles
// those (and their errors, at their offsets) as before.

#include <array>
#include <cstdint>
#include <cstring>

#include "common/byte_words.h"

namespace jsontree {

struct PaddedStream : rapidjson::InsituStringStream {
  explicit PaddedStream(char* paddedText) : rapidjson::InsituStringStream(paddedText) {}
};

namespace scan {

// The high bit of every byte that ends a plain run in a string: '"', '\\' or below 0x20.
inline uint64_t RunEnds(uint64_t word) {
  return BytesBelow(word ^ (kEveryByte * '"'), 1) | BytesBelow(word ^ (kEveryByte * '\\'), 1) |
         BytesBelow(word, 0x20);
}

// The value of each hex digit, by its character; -1 for a character that is none.
constexpr auto kHexDigits = [] {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<int8_t>(c - 'A' + 10);
  return table;
}();

// What the two-character escapes stand for, by the character after the backslash; 0 for
// a character that opens none.
constexpr auto kTwoCharacterEscapes = [] {
  std::array<char, 256> table{};
  table['"'] = '"';
  table['\\'] = '\\';
  table['/'] = '/';
  table['b'] = '\b';
  table['f'] = '\f';
  table['n'] = '\n';
  table['r'] = '\r';
  table['t'] = '\t';
  return table;
}();

// The character an escape at p (a backslash) stands for, when it is an ASCII character
// the reader would write as one byte; -1 otherwise. length is the escape's length.
inline int AsciiEscape(const char* p, int& length) {
  if (p[1] == 'u') {
    // The padding ends the text with NULs, which are no hex digits: this never reads past.
    if (p[2] != '0' || p[3] != '0') return -1;
    // Negative when either is no hex digit.
    const int value = kHexDigits[static_cast<unsigned char>(p[4])] * 16 |
                      kHexDigits[static_cast<unsigned char>(p[5])];
    length = 6;
    return value >= 0 && value < 0x80 ? value : -1;
  }
  length = 2;
  const char c = kTwoCharacterEscapes[static_cast<unsigned char>(p[1])];
  return c != 0 ? c : -1;
}

}  // namespace scan
}  // namespace jsontree

template <>
struct rapidjson::StreamTraits<jsontree::PaddedStream> {
  enum { copyOptimization = 1 };
};

// Moves the stream past the plain characters and ASCII escapes of a string, writing what
// they stand for at the stream's write position.
template <>
template <>
inline void rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator>::
    ScanCopyUnescapedString<jsontree::PaddedStream, jsontree::PaddedStream>(jsontree::PaddedStream& is,
                                                                        jsontree::PaddedStream&) {
  using namespace jsontree::scan;
  char* p = is.src_;
  char* q = is.dst_;  // never after p: unescaping only shortens
  for (;;) {
    const uint64_t word = LoadWord(p);
    const uint64_t ends = RunEnds(word);
    if (ends == 0) {
      std::memcpy(q, &word, 8);  // never past the word just read
      p += 8;
      q += 8;
      continue;
    }
    const int plain = BytesBeforeMark(ends);
    if (p - q >= 8) {
      // The whole word, when it cannot reach what is still to be read; the bytes past the
      // run are written over later.
      std::memcpy(q, &word, 8);
    } else if (p != q) {
      for (int i = 0; i < plain; ++i) q[i] = p[i];
    }
    p += plain;
    q += plain;
    int length;
    const int c = *p == '\\' ? AsciiEscape(p, length) : -1;
    if (c < 0) break;
    *q++ = static_cast<char>(c);
    p += length;
  }
  is.src_ = p;
  is.dst_ = q;
}
