// Header blocks and names taken from the input: normalising only drops lines without a
// colon and capitalises name pieces, and does nothing more the second time; the presence
// test ignores ASCII case and survives normalisation; the line helpers keep their bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "http/header_block.h"
#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {

Text HighBytes() {
  Text bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}
const Text kHighBytes = HighBytes();

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// `out` is `in` with the first letter of each "-" piece of the name (before the colon at
// 0-based `colon`) capitalised, and nothing else changed.
bool CapitalisedNameOf(std::string_view in, std::string_view out, size_t colon) {
  if (in.size() != out.size()) return false;
  for (size_t i = 0; i < in.size(); ++i) {
    const bool pieceStart = i < colon && (i == 0 || in[i - 1] == '-');
    const char want = pieceStart && IsLower(in[i]) ? static_cast<char>(in[i] - 32) : in[i];
    if (out[i] != want) return false;
  }
  return true;
}

Text FlipAsciiCase(std::string_view text) {
  Text out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // block|name: the name after the last bar.
  const size_t bar = all.rfind('|');
  const std::string_view block = all.substr(0, bar);
  const std::string_view name = bar == std::string_view::npos ? "" : all.substr(bar + 1);

  const Text normal = NormalizeHeaders(block);
  std::vector<Text> kept;
  for (const Text& line : SplitText(block, "\r\n")) {
    if (FindTextForward(line, ":") >= 1) kept.push_back(line);
  }
  const std::vector<Text> lines = SplitText(normal, "\r\n");
  if (lines.size() != kept.size()) std::abort();
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t colon = static_cast<size_t>(FindTextForward(kept[i], ":") - 1);
    if (!CapitalisedNameOf(kept[i], lines[i], colon)) std::abort();
  }
  if (NormalizeHeaders(normal) != normal) std::abort();

  const bool present = HasHeader(block, name);
  if (HasHeader(block, FlipAsciiCase(name)) != present) std::abort();
  Text own(name);
  own += ":";
  own += block;
  if (!HasHeader(own, name)) std::abort();
  // Normalising only drops lines and changes letter case: it cannot make a name appear.
  if (name.find_first_of("\r\n") == std::string_view::npos && HasHeader(normal, name) &&
      !present) {
    std::abort();
  }

  const Text capital = CapitalizeFirst(block);
  if (capital.size() != block.size()) std::abort();
  if (!block.empty()) {
    if (capital[0] != (IsLower(block[0]) ? block[0] - 32 : block[0])) std::abort();
    if (std::string_view(capital).substr(1) != block.substr(1)) std::abort();
  }

  const Text value = ValueAfterColon(block);
  const int colon = FindTextForward(block, ":");
  if (colon < 1 && !value.empty()) std::abort();
  if (!value.empty()) {
    if (block.substr(colon).find(value) == std::string_view::npos) std::abort();
    // At the end a space may be the trail of a malformed double-byte character.
    const bool ascii = value.find_first_of(kHighBytes) == Text::npos;
    if (value.front() == ' ' || (ascii && value.back() == ' ')) std::abort();
  }
  return 0;
}
