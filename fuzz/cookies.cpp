// Cookie texts from the input: names have no "=" and come from the item; removing
// repeats matches a plain first-occurrence scan; a merge keeps every live new item,
// only those old items whose name is new to it, and nothing marked deleted; the cookies
// of a raw head are one item per exact "Set-Cookie" line.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "http/cookie_merge.h"
#include "http/http_access.h"
#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {

constexpr std::string_view kItemSeparator = "; ";

bool Holds(const std::vector<Text>& items, std::string_view item) {
  for (const Text& i : items) {
    if (i == item) return true;
  }
  return false;
}

// The quadratic lookup the set in RemoveDuplicateItems stands in for.
Text DistinctItems(std::string_view text, std::string_view separator, bool bySeparator) {
  std::vector<Text> kept;
  for (const Text& item : bySeparator ? SplitText(text, separator) : SplitCharacters(text)) {
    if (!Holds(kept, item)) kept.push_back(item);
  }
  Text out;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(kept[i]);
  }
  return out;
}

// A cookie text as the merge reads it: trimmed, a final ";" followed by its space.
Text Prepared(std::string_view text) {
  Text out = TrimText(text);
  if (out.ends_with(';')) out.push_back(' ');
  return out;
}

bool HasHighByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

void CheckMerge(std::string_view oldText, std::string_view newText) {
  Text cookies(oldText);
  Text fresh(newText);
  const Text merged = MergeCookies(cookies, fresh);
  if (merged != cookies) std::abort();
  // A double-byte character can swallow the separator after it, so the item checks
  // below hold for single-byte texts only.
  if (HasHighByte(oldText) || HasHighByte(newText)) return;

  const std::vector<Text> newItems = SplitText(Prepared(newText), kItemSeparator);
  std::vector<Text> newNames;
  for (const Text& item : newItems) newNames.push_back(CookieName(item));
  const std::vector<Text> oldItems = SplitText(Prepared(oldText), kItemSeparator);
  const std::vector<Text> items = SplitText(merged, kItemSeparator);
  for (const Text& item : items) {
    if (item.ends_with("=deleted")) std::abort();
    const bool isNew = Holds(newItems, item);
    if (!isNew && (!Holds(oldItems, item) || Holds(newNames, CookieName(item)))) std::abort();
  }
  for (const Text& item : newItems) {
    if (!item.empty() && !item.ends_with("=deleted") && !Holds(items, item)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  // head|old cookies|separator
  const size_t a = all.find('|');
  const size_t b = a == std::string_view::npos ? a : all.find('|', a + 1);
  const std::string_view head = all.substr(0, a);
  const std::string_view old = a == std::string_view::npos ? "" : all.substr(a + 1, b - a - 1);
  const std::string_view separator = b == std::string_view::npos ? "" : all.substr(b + 1);

  for (const std::string_view item : {head, old}) {
    const Text name = CookieName(item);
    if (FindTextForward(name, "=") >= 1 || item.find(name) == std::string_view::npos) {
      std::abort();
    }
  }

  const bool bySeparator = data[0] & 1;
  if (RemoveDuplicateItems(old, separator, bySeparator) !=
      DistinctItems(old, separator, bySeparator)) {
    std::abort();
  }

  const Text set = CookiesSetByHead(head);
  if (!HasHighByte(head)) {
    size_t lines = 0;
    for (const Text& line : SplitText(head, "\r\n")) {
      lines += TextLeftOf(line, ": ") == "Set-Cookie";
    }
    size_t separators = 0;
    for (size_t at = set.find(kItemSeparator); at != Text::npos;
         at = set.find(kItemSeparator, at + 2)) {
      ++separators;
    }
    if (separators + (lines > 0 ? 1 : 0) != lines) std::abort();
    if (set.find_first_of("\r\n") != Text::npos && FindTextForward(set, "\r\n") >= 1) std::abort();
  }
  CheckMerge(old, set);
  CheckMerge(set, old);
  return 0;
}
