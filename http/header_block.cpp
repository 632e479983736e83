/*
 * Checks and rewrites header blocks: it normalises name capitals, reads a value, tests for a name,
 * splits on the wire's line ends and drops lines that would break when sent. FindTextForward
 * positions count from 1, with 0 meaning absent, so a colon at position c ends a name of c - 1
 * bytes.
 */
#include "http/header_block.h"

#include <string>

#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

Text CapitalizeFirst(std::string_view text) {
  Text out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

Text NormalizeHeaders(std::string_view block) {
  Text out;
  for (const Text& line : SplitText(block, kCrLf)) {
    const int colon = FindTextForward(line, ":");
    // A colon at position 1 leaves an empty name and the line is kept; only a line with no colon
    // is dropped.
    if (colon < 1) continue;
    std::string_view name = std::string_view(line).substr(0, colon - 1);
    if (!out.empty()) out.append(kCrLf);
    // Each piece of the name between dashes starts with a capital; "-" is ASCII and never
    // a trail byte, so the pieces always begin on a character.
    size_t pieceStart = 0;
    for (;;) {
      const size_t dash = name.find('-', pieceStart);
      // Example: "x-forwarded-for: a" yields the pieces "x", "forwarded" and "for", rejoined as
      // "X-Forwarded-For".
      const std::string_view piece = name.substr(pieceStart, dash == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : dash - pieceStart);
      out.append(CapitalizeFirst(piece));
      if (dash == std::string_view::npos) break;
      out.push_back('-');
      pieceStart = dash + 1;
    }
    out.append(std::string_view(line).substr(colon - 1));
  }
  return out;
}

Text ValueAfterColon(std::string_view text) {
  const int colon = FindTextForward(text, ":");
  if (colon < 1) return {};
  return TrimText(text.substr(colon));
}

bool HasHeader(std::string_view block, std::string_view name) {
  std::string marker(name);
  marker.push_back(':');
  return FindTextForward(block, marker, 1, true) > 0;
}

std::vector<Text> WireLines(std::string_view block) {
  std::vector<Text> lines;
  for (size_t from = 0;;) {
    const size_t end = block.find(kCrLf, from);
    lines.emplace_back(block.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return lines;
    from = end + kCrLf.size();
  }
}

Text WithoutBrokenLines(std::string_view block) {
  // The explicit length 3 puts the NUL in the set; built from the bare literal, the view would end
  // before it.
  static constexpr std::string_view kBreaksAndNul("\r\n\0", 3);
  Text out;
  // This is a flag rather than out.empty() because a kept empty first line leaves out empty, and
  // the next line still needs its CR LF.
  bool first = true;
  for (const Text& line : WireLines(block)) {
    if (line.find_first_of(kBreaksAndNul) != Text::npos) continue;
    if (!first) out.append(kCrLf);
    out.append(line);
    first = false;
  }
  return out;
}
