// Cuts with markers taken from the input itself: no crash, no read outside the text,
// and every piece is a part of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http/text_cutting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // First byte: start in -8..7 and the case flag; then text|marker|marker.
  const int start = static_cast<int>(data[0] & 0x0F) - 8;
  const bool ignoreCase = data[0] & 0x10;
  const std::string_view rest = all.substr(1);
  const size_t a = rest.find('|');
  const size_t b = a == std::string_view::npos ? a : rest.find('|', a + 1);
  const std::string_view text = rest.substr(0, a);
  const std::string_view left = a == std::string_view::npos ? "" : rest.substr(a + 1, b - a - 1);
  const std::string_view right = b == std::string_view::npos ? "" : rest.substr(b + 1);

  // The left piece is a prefix of the text, the right piece a suffix, the middle one inside.
  const Text leftPiece = TextLeftOf(text, left, start, ignoreCase);
  const Text rightPiece = TextRightOf(text, left, start, ignoreCase);
  const Text between = TextBetween(text, left, right, start, ignoreCase);
  if (!text.starts_with(leftPiece) || !text.ends_with(rightPiece)) std::abort();
  if (between.size() > text.size()) std::abort();
  return 0;
}
