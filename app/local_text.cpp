#include "app/local_text.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts with one iconv handle; each input character the target lacks (or that is
// broken) becomes "?" and the conversion steps over it. charLength gives the length of the
// input character at a position, so the step never lands inside a character.
template <typename CharLength>
std::string Convert(std::string_view input, const char* to, const char* from,
                    CharLength charLength) {
  std::string out;
  if (input.empty()) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.reserve(input.size() * 3 / 2 + 8);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a character cut off at the end): mark it and step over it.
    out.push_back('?');
    size_t skip = charLength(reinterpret_cast<const unsigned char*>(in), inLeft);
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

size_t GbkCharLength(const unsigned char* p, size_t left) {
  return (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2) ? 2 : 1;
}

size_t Utf8CharLength(const unsigned char* p, size_t left) {
  size_t n = 1;
  while (n < left && n < 4 && (p[n] & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string LocalToUtf8(std::string_view text) {
  // GB18030 reads every GBK sequence, the user-defined areas included.
  return Convert(text, "UTF-8", "GB18030", GbkCharLength);
}

Text Utf8ToLocal(std::string_view utf8) {
  // CP936 is GBK; a character it lacks becomes "?" rather than a four-byte GB18030 form.
  // The user-defined areas (U+E000...) are not in glibc's CP936: take those from GB18030
  // when they come out as two bytes.
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Fast path for runs CP936 converts whole.
    size_t end = pos;
    while (end < utf8.size()) {
      unsigned char c = static_cast<unsigned char>(utf8[end]);
      if (c == 0xEE || c == 0xEF) break;  // U+E000..U+FFFF: handled one by one below
      end += Utf8CharLength(reinterpret_cast<const unsigned char*>(utf8.data()) + end,
                            utf8.size() - end);
    }
    if (end > pos) {
      out += Convert(utf8.substr(pos, end - pos), "CP936", "UTF-8", Utf8CharLength);
      pos = end;
      continue;
    }
    size_t n = Utf8CharLength(reinterpret_cast<const unsigned char*>(utf8.data()) + pos,
                              utf8.size() - pos);
    std::string_view one = utf8.substr(pos, n);
    std::string converted = Convert(one, "CP936", "UTF-8", Utf8CharLength);
    if (converted == "?") {
      std::string wide = Convert(one, "GB18030", "UTF-8", Utf8CharLength);
      if (wide.size() == 2) converted = wide;
    }
    out += converted;
    pos += n;
  }
  return out;
}
