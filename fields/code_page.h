#pragma once
// Conversions between code page bytes and UTF-16, and GBK to UTF-8 built from them.
//
// Code pages: 936 (GBK), 65001 (UTF-8) and 0, the local code page, which is GBK here.
// Any other code page converts nothing and gives the empty result. Every routine stops
// at the first NUL of its input. A character the target code page lacks becomes one "?"
// (UTF-8 represents everything; a lone surrogate becomes U+FFFD there); a bad input
// sequence becomes one U+FFFD. None of these routines keeps state: all are thread-safe.
//
// UTF-16 is held as std::u16string code units. Where a result "ends in one NUL unit",
// that unit is part of the string (its last element), as a caller counting units sees it.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_types.h"

// The UTF-16 of the text read as GBK (936). Without cutAtNul the result ends in one NUL
// unit; with it that unit is left off. The empty text gives the empty string.
std::u16string TextToUtf16(std::string_view text, bool cutAtNul = false);

// The UTF-16 of the bytes before the first zero byte, followed by one NUL unit; empty
// when there is nothing before the zero or the code page is not supported.
std::u16string CodePageToUtf16(const Bytes& input, int32_t codePage);
std::u16string CodePageToUtf16(std::string_view input, int32_t codePage);

// The units before the first NUL unit, plus one NUL unit with appendNul. Empty when the
// input is empty or starts with NUL.
std::u16string CutUtf16AtNul(std::u16string_view input, bool appendNul = false);

// The code page bytes of the units before the first NUL unit, without a terminating zero.
Bytes Utf16ToCodePage(std::u16string_view input, int32_t codePage);

// Utf16ToCodePage taken as a text; code page 0 (GBK) by default.
Text Utf16ToText(std::u16string_view input, int32_t codePage = 0);

// The UTF-8 of a GBK text, as a text and as bytes.
Text GbkToUtf8(std::string_view text);
Bytes GbkToUtf8Bytes(std::string_view text);
