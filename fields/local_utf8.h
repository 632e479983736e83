#pragma once
// The edge between the tool's GBK texts and UTF-8 (file names, the window, JSON parsing).
//
// Unlike GbkToUtf8 and ConvertCharset these keep the whole text, NUL bytes included, and
// mark every character the other side lacks, and every broken sequence, with one "?".

#include <string>
#include <string_view>

#include "common/text_types.h"

// GBK text to UTF-8. A byte sequence that is not GBK becomes "?".
std::string LocalToUtf8(std::string_view text);

// UTF-8 to GBK text. A character GBK lacks, or a byte that is not UTF-8, becomes "?".
Text Utf8ToLocal(std::string_view utf8);
