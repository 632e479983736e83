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
template <class Emit>
void DecodeUtf8(std::string_view in, Emit&& emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (!emit(char32_t{c})) return;
      ++p;
      continue;
    }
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
      if (!emit(kReplacementChar)) return;
      ++p;
      continue;
    }
    ++p;
    bool bad = false;
    for (int i = 0; i < need; ++i) {
      if (p == end || *p < lo || *p > hi) {
        bad = true;
        break;
      }
      cp = cp << 6 | (*p & 0x3F);
      ++p;
      lo = 0x80;
      hi = 0xBF;
    }
    if (!emit(bad ? kReplacementChar : cp)) return;
  }
}

// GBK as code page 936: ASCII, the euro sign at 80, double-byte characters. A lead byte
// without a valid trail is one bad byte; a well-formed but unassigned pair is one bad pair.
template <class Emit>
void DecodeGbk(std::string_view in, Emit&& emit) {
  const GbkTable& table = TheGbkTable();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    const unsigned char c = *p;
    char32_t cp;
    if (c < 0x80) {
      cp = c;
      ++p;
    } else if (c == 0x80) {
      cp = 0x20AC;
      ++p;
    } else if (IsGbkLead(c) && p + 1 < end && IsGbkTrail(p[1])) {
      const char32_t u = table.toUnicode[c << 8 | p[1]];
      cp = u != 0 ? u : kReplacementChar;
      p += 2;
    } else {
      cp = kReplacementChar;
      ++p;
    }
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

template <class Out>
void EncodeUtf8(char32_t cp, Out& out) {
  using V = typename Out::value_type;
  if (cp < 0x80) {
    out.push_back(static_cast<V>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<V>(0xC0 | cp >> 6));
    out.push_back(static_cast<V>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<V>(0xE0 | cp >> 12));
    out.push_back(static_cast<V>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<V>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<V>(0xF0 | cp >> 18));
    out.push_back(static_cast<V>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<V>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<V>(0x80 | (cp & 0x3F)));
  }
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
