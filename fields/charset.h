#pragma once
// Conversion of bytes from one named character set to another.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/text_types.h"

// Converts input from fromCharset (empty means "UTF-8") to toCharset (empty means
// "GBK"). "GBK", "CP936", "GB2312" and "936" mean code page 936; other names go to
// iconv as they are. The text passes through the local code page (GBK) on its way, so
// whatever GBK lacks arrives as "?", one per character, whatever the target. The output
// ends where the decoded input has its first NUL character. A bad input sequence counts
// as one character GBK lacks. A leading UTF-8 byte-order mark is not content. With
// startOffset n the first n bytes of the output are left out (a negative offset counts
// as 0). An unknown character set gives the empty result. Safe on any thread.
Bytes ConvertCharset(const Bytes& input, std::string_view fromCharset = {},
                     std::string_view toCharset = {},
                     std::optional<int32_t> startOffset = std::nullopt);
