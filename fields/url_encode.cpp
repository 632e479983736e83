/*
 * Percent-encodes bytes one at a time, with the option of first converting the GBK text to UTF-8.
 */
#include "fields/url_encode.h"

#include "fields/code_page.h"

namespace {

bool IsKeptUnreserved(unsigned char c) {
  // The tilde is not in this set, so it comes out as %7E.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '\'' || c == '(' || c == ')' || c == '*';
}

}  // namespace

Text UrlEncodeBytes(std::span<const unsigned char> input, bool keepUnreserved) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  if (input.empty()) return out;
  // Three output bytes per input byte is the most any byte needs, for its "%XX" form.
  out.reserve(3 * input.size());
  for (unsigned char c : input) {
    // A zero byte produces nothing, so the output can be shorter than the input.
    if (c == 0) continue;
    if (keepUnreserved && IsKeptUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // For example, byte 0xD6 becomes "%D6".
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

Text UrlEncode(std::string_view text, bool keepUnreserved, bool asUtf8) {
  if (asUtf8) return UrlEncodeBytes(GbkToUtf8Bytes(text), keepUnreserved);
  return UrlEncodeBytes(
      std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
      keepUnreserved);
}
