#pragma once
// Cookie texts: items joined by "; " (exactly semicolon and space), normally name=value.
// MergeCookies folds the cookies an answer set into the text sent with the request:
// newer values win by name, a name whose newest value is "=deleted" goes, repeats go.
// There is no domain, path or expiry handling.

#include <string_view>
#include <vector>

#include "common/text_types.h"

// The merged text of `cookies` (older) and `newCookies` (newer); `cookies` receives it
// and `newCookies` is left trimmed (with a space added after a final ";").
Text MergeCookies(Text& cookies, Text& newCookies);

// The bytes of an item before its first "=", trimmed; the whole item trimmed without "=".
Text CookieName(std::string_view item);

// True when some item of the list has that cookie name (byte for byte, case included).
bool HasCookieName(const std::vector<Text>& items, std::string_view name);

// The text with every repeated item removed, first occurrences kept in order. Items are
// split at `separator` when bySeparator is true, else they are the text's characters.
Text RemoveDuplicateItems(std::string_view text, std::string_view separator, bool bySeparator);

// The characters of a text: a double-byte character, a CR LF pair, or a single byte each.
std::vector<Text> SplitCharacters(std::string_view text);

// 1-based index of the first item equal to `text`; -1 when there is none.
int IndexOfItem(const std::vector<Text>& items, std::string_view text);
