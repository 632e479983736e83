#include "http/cookie_merge.h"

#include <string>
#include <unordered_set>

#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {

constexpr std::string_view kItemSeparator = "; ";
constexpr std::string_view kDeletionMark = "=deleted";

// Trimmed; a final ";" gets its space so the split below ignores it.
void PrepareCookieText(Text& text) {
  text = TrimText(text);
  if (!text.empty() && text.back() == ';') text.push_back(' ');
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

Text CookieName(std::string_view item) {
  const int eq = FindTextForward(item, "=");
  return TrimText(eq < 1 ? item : item.substr(0, eq - 1));
}

bool HasCookieName(const std::vector<Text>& items, std::string_view name) {
  for (const Text& item : items) {
    if (CookieName(item) == name) return true;
  }
  return false;
}

int IndexOfItem(const std::vector<Text>& items, std::string_view text) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == text) return static_cast<int>(i) + 1;
  }
  return -1;
}

std::vector<Text> SplitCharacters(std::string_view text) {
  std::vector<Text> chars;
  for (size_t i = 0; i < text.size();) {
    const bool pair = i + 1 < text.size() && (static_cast<unsigned char>(text[i]) >= 0x81 ||
                                              (text[i] == '\r' && text[i + 1] == '\n'));
    const size_t width = pair ? 2 : 1;
    chars.emplace_back(text.substr(i, width));
    i += width;
  }
  return chars;
}

Text RemoveDuplicateItems(std::string_view text, std::string_view separator, bool bySeparator) {
  const std::vector<Text> items =
      bySeparator ? SplitText(text, separator) : SplitCharacters(text);
  // A set stands in for looking each item up among those kept: same result, without the
  // quadratic cost on an answer that sets thousands of cookies.
  std::unordered_set<std::string_view> kept;
  Text out;
  for (const Text& item : items) {
    if (!kept.insert(item).second) continue;
    if (kept.size() > 1) out.append(separator);
    out.append(item);
  }
  return out;
}

Text MergeCookies(Text& cookies, Text& newCookies) {
  PrepareCookieText(cookies);
  PrepareCookieText(newCookies);
  std::vector<Text> merged = SplitText(newCookies, kItemSeparator);
  std::unordered_set<Text> names;
  for (const Text& item : merged) names.insert(CookieName(item));
  for (const Text& item : SplitText(cookies, kItemSeparator)) {
    // Old items appended earlier count too: of several old values only the first stays.
    if (names.insert(CookieName(item)).second) merged.push_back(item);
  }
  Text text;
  for (const Text& item : merged) {
    if (EndsWith(item, kDeletionMark)) continue;
    text.append(item);
    text.append(kItemSeparator);
  }
  if (text.size() >= 2) text.resize(text.size() - 2);
  cookies = RemoveDuplicateItems(text, kItemSeparator, true);
  return cookies;
}
