/*
 * ReplaceSeveral passes each (find, replacement) pair in turn to ReplaceOne, and each pass works
 * on the result of the one before. Every pair uses the same count, start and case rule.
 */
#include "fields/replace_several.h"

namespace {

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool MatchesAt(std::string_view text, size_t at, std::string_view find, bool caseSensitive) {
  if (caseSensitive) return text.compare(at, find.size(), find) == 0;
  for (size_t i = 0; i < find.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(text[at + i])) !=
        FoldAscii(static_cast<unsigned char>(find[i])))
      return false;
  }
  return true;
}

// One pass over the text, character by character, so the work stays linear however many
// occurrences there are.
Text ReplaceOne(std::string_view text, std::string_view find, std::string_view replacement,
                std::optional<int> count, size_t first, bool caseSensitive) {
  if (find.empty() || (count && *count == 0)) return Text(text);
  // left counts down the replacements still allowed. It is -1 when there is no count or the count
  // is negative, and -1 never reaches 0, so then every match is replaced.
  long long left = count && *count > 0 ? *count : -1;
  Text out;
  out.reserve(text.size());
  size_t copied = 0;
  size_t i = 0;
  // The scan reads the source, never the output, so a replacement is not searched again: replacing
  // "a" with "aa" in "aa" gives "aaaa".
  while (i + find.size() <= text.size() && left != 0) {
    if (i >= first && MatchesAt(text, i, find, caseSensitive)) {
      out.append(text.substr(copied, i - copied));
      out.append(replacement);
      i += find.size();
      copied = i;
      if (left > 0) --left;
      continue;
    }
    // A lead byte steps over its trail, so a match never starts on the second byte of a pair.
    i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

Text ReplaceSeveral(std::string_view text, std::string_view find1, std::string_view replacement1,
                    std::string_view find2, std::string_view replacement2,
                    std::string_view find3, std::string_view replacement3,
                    std::string_view find4, std::string_view replacement4,
                    std::string_view find5, std::string_view replacement5,
                    std::optional<int> count, int start, bool caseSensitive) {
  // A 1-based start of 3 gives a first index of 2; a start of 0 or below gives 0.
  const size_t first = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  Text result(text);
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {find1, replacement1}, {find2, replacement2}, {find3, replacement3},
      {find4, replacement4}, {find5, replacement5}};
  // A later pair can match text that an earlier pair inserted, and count limits each pair
  // separately.
  for (const auto& [find, replacement] : pairs)
    result = ReplaceOne(result, find, replacement, count, first, caseSensitive);
  return result;
}
