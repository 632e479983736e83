#include "fields/local_utf8.h"

#include <cstdint>
#include <cstring>

#include "fields/unicode_codecs.h"

namespace {

// Offset of the first non-ASCII byte at or after from: answers are mostly ASCII, and
// an all-ASCII text needs no decoding at all.
size_t NextNonAscii(std::string_view s, size_t from) {
  while (from + 8 <= s.size()) {
    uint64_t w;
    std::memcpy(&w, s.data() + from, 8);
    if (w & 0x8080808080808080ULL) break;
    from += 8;
  }
  while (from < s.size() && static_cast<unsigned char>(s[from]) < 0x80) ++from;
  return from;
}

}  // namespace

std::string LocalToUtf8(std::string_view gbk) {
  const size_t first = NextNonAscii(gbk, 0);
  if (first == gbk.size()) return std::string(gbk);
  std::string out(gbk.substr(0, first));
  out.reserve(gbk.size() + gbk.size() / 2 + 16);
  // GBK cannot hold U+FFFD, so a replacement character here always marks a bad byte.
  DecodeGbk(gbk.substr(first), [&](char32_t cp) {
    if (cp == kReplacementChar) out.push_back('?');
    else EncodeUtf8(cp, out);
    return true;
  });
  return out;
}

std::string Utf8ToLocal(std::string_view utf8) {
  const size_t first = NextNonAscii(utf8, 0);
  if (first == utf8.size()) return std::string(utf8);
  std::string out(utf8.substr(0, first));
  out.reserve(utf8.size() + 16);
  DecodeUtf8(utf8.substr(first), [&](char32_t cp) {
    if (!EncodeGbk(cp, out)) out.push_back('?');
    return true;
  });
  return out;
}
