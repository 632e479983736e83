#pragma once
// GBK <-> UTF-8 one character at a time, as the edge conversions worked before they
// copied ASCII runs in bulk: the reference the bulk routines must match byte for byte.

#include <string>
#include <string_view>

#include "fields/unicode_codecs.h"

inline std::string GbkToUtf8CharByChar(std::string_view gbk) {
  std::string out;
  DecodeGbk(gbk, [&](char32_t cp) {
    if (cp == kReplacementChar) out.push_back('?');
    else EncodeUtf8(cp, out);
    return true;
  });
  return out;
}

inline std::string Utf8ToGbkCharByChar(std::string_view utf8) {
  std::string out;
  DecodeUtf8(utf8, [&](char32_t cp) {
    if (!EncodeGbk(cp, out)) out.push_back('?');
    return true;
  });
  return out;
}
