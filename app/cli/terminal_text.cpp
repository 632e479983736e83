/*
 * Converts GBK texts to UTF-8 for a terminal and measures them. TerminalLines and TerminalLine
 * convert with LocalToUtf8, then pass the result through Cleaned, which walks code points with
 * CodePointAt and puts a space for each control character; DisplayWidth and FitToColumns walk the
 * same way, counting a wide character as two columns.
 */
#include "app/cli/terminal_text.h"

#include <cstdio>

#include "fields/local_utf8.h"

namespace {

// The code point of the UTF-8 sequence at text[at] and its length; a broken sequence is one
// byte long. LocalToUtf8 gives whole sequences only.
char32_t CodePointAt(const std::string& text, size_t at, size_t& length) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  // The lead byte's top bits give the length: 0xE4 has 1110 on top, so three bytes; a continuation
  // byte or any other lead counts as one.
  size_t need = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is taken as one byte, so no read runs past the end.
  if (at + need > text.size()) need = 1;
  char32_t point = need == 1 ? lead : need == 2 ? (lead & 0x1F) : need == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (size_t k = 1; k < need; ++k) {
    point = (point << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  length = need;
  return point;
}

bool Unsafe(char32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

bool Wide(char32_t point) {
  return (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
         (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
         (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
         (point >= 0xFFE0 && point <= 0xFFE6) || point >= 0x1F300;
}

std::string Cleaned(const std::string& utf8) {
  std::string clean;
  clean.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    const char32_t point = CodePointAt(utf8, at, length);
    if (Unsafe(point)) {
      // One space for each unsafe code point; in TerminalLine this is how an LF becomes a space.
      clean += ' ';
    } else {
      clean.append(utf8, at, length);
    }
    at += length;
  }
  return clean;
}

}  // namespace

std::vector<std::string> TerminalLines(const Text& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    Text line = text.substr(start, end == Text::npos ? Text::npos : end - start);
    // A CR before the LF is dropped here, before Cleaned would turn it into a trailing space; a
    // text ending in LF gives a last empty line, so "a\nb\n" gives three.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(Cleaned(LocalToUtf8(line)));
    if (end == Text::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string TerminalLine(const Text& text) { return Cleaned(LocalToUtf8(text)); }

int DisplayWidth(const std::string& utf8) {
  int width = 0;
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    width += Wide(CodePointAt(utf8, at, length)) ? 2 : 1;
    at += length;
  }
  return width;
}

std::string FitToColumns(const std::string& utf8, int columns) {
  int width = 0;
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    const int w = Wide(CodePointAt(utf8, at, length)) ? 2 : 1;
    // A character that would pass the limit is left out whole: "中文" in 3 columns gives "中", width
    // 2.
    if (width + w > columns) return utf8.substr(0, at);
    width += w;
    at += length;
  }
  return utf8;
}

std::string ByteCountText(std::int64_t bytes) {
  // Below 1024 the count is exact and a negative one shows as 0 B; 1536 gives 1.5 KB, and anything
  // past the last step stays in TB.
  if (bytes < 1024) return std::to_string(bytes < 0 ? 0 : bytes) + " B";
  static const char* const units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}
