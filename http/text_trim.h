#pragma once
// Trimming and ASCII case folding of GBK text, as the header, URL and cookie routines
// use them.

#include <string_view>
#include <vector>

#include "common/text_types.h"

// Removes ASCII spaces and full-width spaces (GBK A1 A1) from both ends. Tabs, CR and
// LF stay: they are data, not padding.
Text TrimText(std::string_view text);

// Lower-cases the ASCII letters A-Z, stepping over double-byte characters so that a
// trail byte that happens to be a letter keeps its value.
Text LowerAscii(std::string_view text);

// Every occurrence of `from` replaced by `to`, in one pass from the left, comparing
// whole characters (ignoreCase folds ASCII letters only).
Text ReplaceText(std::string_view text, std::string_view from, std::string_view to,
                 bool ignoreCase = false);

// Pieces of `text` between occurrences of `separator`. Empty pieces between two
// separators stay; nothing after a final separator is taken; the empty text has none.
std::vector<Text> SplitText(std::string_view text, std::string_view separator);
