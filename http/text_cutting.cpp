/*
 * Implements the 1-based, GBK-aware searches and cuts. Both searches walk the text by whole
 * characters through CharWidth, so a marker can match only where a character starts.
 * FindTextForward answers the first such match at or after start; FindTextBackward answers the
 * last one lying wholly inside a prefix. TextLeftOf and TextRightOf choose a direction from the
 * sign of start and turn it into one of those two searches. TextBetween first rewrites the quote
 * placeholder in both markers, then chains two forward searches.
 */
#include "http/text_cutting.h"

#include <algorithm>
#include <string>

namespace {

// "#引号" in GBK.
constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";

// Only A-Z fold. Bytes of 0x80 and above, GBK trail bytes included, stay as they are.
unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Callers ensure at + marker.size() fits inside text, so the folding loop needs no bounds check.
bool MatchesAt(std::string_view text, size_t at, std::string_view marker, bool ignoreCase) {
  if (!ignoreCase) return text.compare(at, marker.size(), marker) == 0;
  for (size_t i = 0; i < marker.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(text[at + i])) !=
        FoldAscii(static_cast<unsigned char>(marker[i])))
      return false;
  }
  return true;
}

// Byte width of the character starting at offset i (a lone lead byte at the end is one).
size_t CharWidth(std::string_view text, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

std::string ReplaceQuotePlaceholder(std::string_view marker) {
  std::string out;
  size_t from = 0;
  for (;;) {
    // The search takes a 1-based start, hence from + 1, and answers a 1-based p, so the
    // placeholder begins at byte p - 1. The text before it is copied, a quote is pushed, and from
    // moves past the placeholder.
    int p = FindTextForward(marker, kQuotePlaceholder, static_cast<int>(from) + 1);
    if (p < 0) break;
    out.append(marker.substr(from, p - 1 - from));
    out.push_back('"');
    from = p - 1 + kQuotePlaceholder.size();
  }
  out.append(marker.substr(from));
  return out;
}

}  // namespace

int FindTextForward(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
  // A start below 1 becomes 1. A start beyond the last byte fails even for an empty marker;
  // otherwise an empty marker matches at 1, whatever start was.
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > text.size()) return -1;
  if (marker.empty()) return 1;
  const size_t first = static_cast<size_t>(start) - 1;
  // The scan begins at byte 0 rather than at first so that character boundaries stay aligned.
  // Positions before first are stepped over but never matched.
  for (size_t i = 0; i + marker.size() <= text.size(); i += CharWidth(text, i)) {
    if (i >= first && MatchesAt(text, i, marker, ignoreCase)) return static_cast<int>(i) + 1;
  }
  return -1;
}

int FindTextBackward(std::string_view text, std::string_view marker, int within, bool ignoreCase) {
  if (within <= 0 || text.empty()) return -1;
  // The loop keeps overwriting found, so the last match ending inside the limit wins. For example,
  // "abab" with marker "ab" and within 3 answers 1.
  const size_t limit = std::min(static_cast<size_t>(within), text.size());
  if (marker.empty()) return 1;
  int found = -1;
  for (size_t i = 0; i + marker.size() <= limit; i += CharWidth(text, i)) {
    if (MatchesAt(text, i, marker, ignoreCase)) found = static_cast<int>(i) + 1;
  }
  return found;
}

Text TextLeftOf(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
  int p;
  if (start >= 0) {
    p = FindTextForward(text, marker, start, ignoreCase);
  } else {
    // For -k the backward search covers the first size - k bytes, except that k == 1 covers the
    // whole text. For example, "a,b,c" with -2 searches the first 3 bytes and gives "a".
    const long long k = -static_cast<long long>(start);
    const long long n = k == 1 ? static_cast<long long>(text.size())
                               : static_cast<long long>(text.size()) - k;
    p = n <= 0 ? -1 : FindTextBackward(text, marker, static_cast<int>(n), ignoreCase);
  }
  if (p < 1) return {};
  return Text(text.substr(0, p - 1));
}

Text TextRightOf(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
  int p;
  if (start >= 0) {
    // A start of 0 searches the whole text, so the last marker is used. For example, "a,b,c" with
    // marker "," gives "c".
    const long long n = static_cast<long long>(text.size()) - start;
    p = n <= 0 ? -1 : FindTextBackward(text, marker, static_cast<int>(n), ignoreCase);
  } else {
    const long long k = -static_cast<long long>(start);
    p = k > static_cast<long long>(text.size())
            ? -1
            : FindTextForward(text, marker, static_cast<int>(k), ignoreCase);
  }
  if (p < 1) return {};
  // p is 1-based, so the cut begins marker.size() bytes after byte p - 1.
  return Text(text.substr(p - 1 + marker.size()));
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right, int start,
                 bool ignoreCase) {
  // Both markers are rewritten before searching, so every length used below is that of the
  // rewritten marker.
  const std::string leftMarker = ReplaceQuotePlaceholder(left);
  const std::string rightMarker = ReplaceQuotePlaceholder(right);
  const int p = FindTextForward(text, leftMarker, start, ignoreCase);
  if (p < 1) return {};
  // q is 1-based as well, and it serves directly as the start of the right search.
  const size_t q = p + leftMarker.size();  // position just after the left marker
  const int r = FindTextForward(text, rightMarker, static_cast<int>(q), ignoreCase);
  // An empty right marker is found at position 1, before the left one: nothing lies between.
  if (r < 1 || static_cast<size_t>(r) < q) return {};
  // Worked example: "x[ab]y" with "[" and "]" gives p = 2, q = 3 and r = 5, so r - q = 2 bytes are
  // cut from byte 2, giving "ab".
  return Text(text.substr(q - 1, r - q));
}
