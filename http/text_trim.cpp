#include "http/text_trim.h"

#include "http/text_cutting.h"

namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

size_t CharWidthAt(std::string_view text, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

bool IsPadding(std::string_view text, size_t i, size_t width) {
  return (width == 1 && text[i] == ' ') ||
         (width == 2 && text.substr(i, 2) == kFullWidthSpace);
}

}  // namespace

Text TrimText(std::string_view text) {
  // Walk whole characters so a full-width space is never mistaken across a character
  // boundary (A1 A1 A1 is a space followed by a lone byte, not the other way round).
  size_t begin = text.size();
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t width = CharWidthAt(text, i);
    if (!IsPadding(text, i, width)) {
      if (begin == text.size()) begin = i;
      end = i + width;
    }
    i += width;
  }
  if (begin >= end) return {};
  return Text(text.substr(begin, end - begin));
}

Text LowerAscii(std::string_view text) {
  Text out(text);
  for (size_t i = 0; i < out.size();) {
    const size_t width = CharWidthAt(out, i);
    if (width == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
    i += width;
  }
  return out;
}

Text ReplaceText(std::string_view text, std::string_view from, std::string_view to,
                 bool ignoreCase) {
  if (from.empty()) return Text(text);
  Text out;
  size_t done = 0;
  // Each search starts on the character boundary just after the last match, so it can
  // scan from there instead of from the beginning: linear, not quadratic, in long texts.
  for (;;) {
    const int p = FindTextForward(text.substr(done), from, 1, ignoreCase);
    if (p < 1) break;
    out.append(text.substr(done, p - 1));
    out.append(to);
    done += p - 1 + from.size();
    if (done >= text.size()) break;
  }
  out.append(text.substr(done));
  return out;
}

std::vector<Text> SplitText(std::string_view text, std::string_view separator) {
  std::vector<Text> pieces;
  if (text.empty()) return pieces;
  size_t done = 0;
  for (;;) {
    const int p = separator.empty() || done >= text.size()
                      ? -1
                      : FindTextForward(text.substr(done), separator);
    if (p < 1) {
      if (done < text.size()) pieces.emplace_back(text.substr(done));
      break;
    }
    pieces.emplace_back(text.substr(done, p - 1));
    done += p - 1 + separator.size();
  }
  return pieces;
}
