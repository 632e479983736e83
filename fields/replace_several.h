#pragma once
// Replacing several find texts in one call.

#include <optional>
#include <string_view>

#include "common/text_types.h"

// Applies up to five (find, replacement) pairs one after another, each to the result of
// the one before. Each pair replaces every occurrence of its find text (at most `count`
// when given; a negative count means every one), searching from the 1-based position
// `start` (below 1 counts as 1). Without caseSensitive ASCII letters match regardless of
// case. A pair with an empty find text changes nothing. Matches never start on the trail
// byte of a double-byte character.
Text ReplaceSeveral(std::string_view text, std::string_view find1, std::string_view replacement1,
                    std::string_view find2 = {}, std::string_view replacement2 = {},
                    std::string_view find3 = {}, std::string_view replacement3 = {},
                    std::string_view find4 = {}, std::string_view replacement4 = {},
                    std::string_view find5 = {}, std::string_view replacement5 = {},
                    std::optional<int> count = std::nullopt, int start = 1,
                    bool caseSensitive = false);
