#pragma once
// Decoders and encoders between byte encodings and Unicode code points, shared by the
// conversion routines. Internal to fields/.
//
// A decoder calls emit(codePoint) for every character in order and stops as soon as
// emit returns false. A bad sequence never stops it: it yields one U+FFFD and decoding
// goes on after it, the way the platform converters behave.

#include <cstddef>
#include <string>
#include <string_view>

#include "fields/gbk_table.h"

inline constexpr char32_t kReplacementChar = 0xFFFD;

// UTF-8, strict: no overlong forms, no surrogates, nothing above U+10FFFF. A bad
// sequence is its longest valid-looking prefix (or one byte), as Unicode recommends.
//
// One character that starts with a byte of 0x80 or above at p (p < end); p moves past it.
inline char32_t DecodeUtf8NonAscii(const unsigned char*& p, const unsigned char* end) {
  const unsigned char c = *p++;
  int need;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return kReplacementChar;
  }
  for (int i = 0; i < need; ++i) {
    if (p == end || *p < lo || *p > hi) return kReplacementChar;
    cp = cp << 6 | (*p & 0x3F);
    ++p;
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

template <class Emit>
void DecodeUtf8(std::string_view in, Emit&& emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    const char32_t cp = *p < 0x80 ? char32_t{*p++} : DecodeUtf8NonAscii(p, end);
    if (!emit(cp)) return;
  }
}

// GBK as code page 936: ASCII, the euro sign at 80, double-byte characters. A lead byte
// without a valid trail is one bad byte; a well-formed but unassigned pair is one bad pair.
//
// One character that starts with a byte of 0x80 or above at p (p < end); p moves past it.
inline char32_t DecodeGbkNonAscii(const GbkTable& table, const unsigned char*& p,
                                  const unsigned char* end) {
  const unsigned char c = *p++;
  if (c == 0x80) return 0x20AC;
  if (IsGbkLead(c) && p < end && IsGbkTrail(*p)) {
    const char32_t u = table.toUnicode[c << 8 | *p++];
    return u != 0 ? u : kReplacementChar;
  }
  return kReplacementChar;
}

template <class Emit>
void DecodeGbk(std::string_view in, Emit&& emit) {
  const GbkTable& table = TheGbkTable();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    const char32_t cp = *p < 0x80 ? char32_t{*p++} : DecodeGbkNonAscii(table, p, end);
    if (!emit(cp)) return;
  }
}

// UTF-16 code units; a surrogate without its partner is one bad unit.
template <class Emit>
void DecodeUtf16(std::u16string_view in, Emit&& emit) {
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
        in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacementChar;
    }
    if (!emit(cp)) return;
  }
}

inline bool GbkHas(char32_t cp) {
  return cp < 0x80 || (cp <= 0xFFFF && TheGbkTable().fromUnicode[cp] != 0);
}

// The GBK bytes of one code point appended to out; false (nothing appended) when GBK
// lacks the character.
template <class Out>
bool EncodeGbk(char32_t cp, Out& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<typename Out::value_type>(cp));
    return true;
  }
  if (cp > 0xFFFF) return false;
  const uint16_t code = TheGbkTable().fromUnicode[cp];
  if (code == 0) return false;
  if (code > 0xFF) out.push_back(static_cast<typename Out::value_type>(code >> 8));
  out.push_back(static_cast<typename Out::value_type>(code & 0xFF));
  return true;
}

// The UTF-8 bytes of one code point written at o; returns the end of what was written.
inline unsigned char* WriteUtf8(char32_t cp, unsigned char* o) {
  if (cp < 0x80) {
    *o++ = static_cast<unsigned char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<unsigned char>(0xC0 | cp >> 6);
    *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *o++ = static_cast<unsigned char>(0xE0 | cp >> 12);
    *o++ = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else {
    *o++ = static_cast<unsigned char>(0xF0 | cp >> 18);
    *o++ = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
    *o++ = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  }
  return o;
}

template <class Out>
void EncodeUtf8(char32_t cp, Out& out) {
  unsigned char bytes[4];
  out.insert(out.end(), bytes, WriteUtf8(cp, bytes));
}

inline void EncodeUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}
