/*
 * Converts between code-page bytes and UTF-16, treating 936 and 0 as GBK and 65001 as UTF-8, and
 * returns the empty result for any other code page. Decoding goes through CodePageToUtf16, which
 * appends one NUL unit. Encoding goes through AppendInCodePage into either Bytes or Text. Both
 * directions stop at the first NUL. GbkToUtf8 chains the two directions through UTF-16.
 */
#include "fields/code_page.h"

#include <algorithm>

#include "fields/unicode_codecs.h"

namespace {

constexpr int32_t kAnsiCodePage = 0;
constexpr int32_t kGbkCodePage = 936;
constexpr int32_t kUtf8CodePage = 65001;

bool IsGbkCodePage(int32_t codePage) {
  return codePage == kGbkCodePage || codePage == kAnsiCodePage;
}

std::u16string_view BeforeNulUnit(std::u16string_view input) {
  // When there is no NUL, find gives npos, so the min keeps the whole input.
  return input.substr(0, std::min(input.find(u'\0'), input.size()));
}

template <class Out>
bool AppendInCodePage(std::u16string_view units, int32_t codePage, Out& out) {
  if (IsGbkCodePage(codePage)) {
    DecodeUtf16(units, [&](char32_t cp) {
      if (!EncodeGbk(cp, out)) out.push_back('?');
      return true;
    });
    return true;
  }
  if (codePage == kUtf8CodePage) {
    DecodeUtf16(units, [&](char32_t cp) {
      EncodeUtf8(cp, out);
      return true;
    });
    return true;
  }
  // An unsupported code page reports false, and each caller turns that into the empty result.
  return false;
}

}  // namespace

std::u16string CodePageToUtf16(std::string_view input, int32_t codePage) {
  input = input.substr(0, std::min(input.find('\0'), input.size()));
  std::u16string out;
  // This check comes before the terminator is added, so an empty input or a leading NUL gives an
  // empty string, not a lone NUL unit.
  if (input.empty()) return out;
  // Each input byte yields at most one unit; for example, a four-byte UTF-8 character becomes two
  // units, plus one for the NUL.
  out.reserve(input.size() + 1);
  auto emit = [&](char32_t cp) {
    EncodeUtf16(cp, out);
    return true;
  };
  if (IsGbkCodePage(codePage)) {
    DecodeGbk(input, emit);
  } else if (codePage == kUtf8CodePage) {
    DecodeUtf8(input, emit);
  } else {
    return {};
  }
  out.push_back(u'\0');
  return out;
}

std::u16string CodePageToUtf16(const Bytes& input, int32_t codePage) {
  return CodePageToUtf16(
      std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), codePage);
}

std::u16string CutUtf16AtNul(std::u16string_view input, bool appendNul) {
  const std::u16string_view kept = BeforeNulUnit(input);
  if (kept.empty()) return {};
  std::u16string out(kept);
  if (appendNul) out.push_back(u'\0');
  return out;
}

std::u16string TextToUtf16(std::string_view text, bool cutAtNul) {
  std::u16string units = CodePageToUtf16(text, kGbkCodePage);
  return cutAtNul ? CutUtf16AtNul(units) : units;
}

Bytes Utf16ToCodePage(std::u16string_view input, int32_t codePage) {
  Bytes out;
  if (!AppendInCodePage(BeforeNulUnit(input), codePage, out)) return {};
  return out;
}

Text Utf16ToText(std::u16string_view input, int32_t codePage) {
  Text out;
  if (!AppendInCodePage(BeforeNulUnit(input), codePage, out)) return {};
  return out;
}

// The NUL unit that TextToUtf16 keeps is cut by Utf16ToText, so "AB" becomes u"AB\0" and then
// "AB".
Text GbkToUtf8(std::string_view text) {
  return Utf16ToText(TextToUtf16(text), kUtf8CodePage);
}

Bytes GbkToUtf8Bytes(std::string_view text) {
  return Utf16ToCodePage(TextToUtf16(text), kUtf8CodePage);
}
