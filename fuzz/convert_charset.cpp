// Arbitrary bytes through every conversion: no crash, and what comes out is well formed
// (GBK round-trips through UTF-16, UTF-8 output decodes again without loss); the bulk
// edge conversions give what a character-by-character conversion gives.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fields/charset.h"
#include "fields/code_page.h"
#include "fields/local_utf8.h"
#include "fields/url_encode.h"
#include "tests/fields/char_by_char.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Bytes input(data + 1, data + size);
  const std::string_view asText(reinterpret_cast<const char*>(data + 1), size - 1);

  static constexpr std::string_view kCharsets[] = {"UTF-8", "GBK", "UTF-16LE", "ISO-8859-1",
                                                   "GB18030", "ISO-2022-JP", "NO-SUCH-SET"};
  const std::string_view from = kCharsets[data[0] % 7];
  const std::string_view to = kCharsets[(data[0] / 7) % 7];
  ConvertCharset(input, from, to, static_cast<int32_t>(data[0]) - 128);

  // UTF-8 to GBK gives a text that survives GBK -> UTF-16 -> GBK unchanged.
  const Bytes gbk = ConvertCharset(input);
  const Text gbkText = StringOf(gbk);
  if (Utf16ToText(TextToUtf16(gbkText, true)) != gbkText) std::abort();

  // GBK to UTF-8 and back gives the same GBK text once it has been made well formed.
  const Text cleanGbk = Utf16ToText(TextToUtf16(asText, true));
  if (StringOf(ConvertCharset(GbkToUtf8Bytes(cleanGbk))) != cleanGbk) std::abort();

  if (LocalToUtf8(asText) != GbkToUtf8CharByChar(asText)) std::abort();
  if (Utf8ToLocal(asText) != Utf8ToGbkCharByChar(asText)) std::abort();

  CutUtf16AtNul(CodePageToUtf16(input, 65001), true);
  Utf16ToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(data), size / 2), 936);
  UrlEncode(asText, data[0] & 1, data[0] & 2);
  return 0;
}
