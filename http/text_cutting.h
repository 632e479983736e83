#pragma once
// Cutting pieces out of a GBK text around marker texts.
//
// Positions count bytes from 1. A search never matches starting on the trail byte of
// a double-byte character: it steps over whole characters. With ignoreCase only the
// ASCII letters fold; every other byte compares exactly. None of these routines fails:
// whatever goes wrong yields -1 from a search or the empty text from a cut.

#include <string_view>

#include "common/text_types.h"

// First occurrence of marker that begins at position start or later (start below 1
// counts as 1); -1 when there is none or start lies beyond the last byte.
int FindTextForward(std::string_view text, std::string_view marker, int start = 1,
                    bool ignoreCase = false);

// Last occurrence of marker lying wholly inside the first `within` bytes (more than the
// length means the whole text); -1 when there is none or `within` is 0 or less.
int FindTextBackward(std::string_view text, std::string_view marker, int within,
                     bool ignoreCase = false);

// The bytes before the marker. start >= 0 searches forward from start; a negative
// start -k searches backward, leaving out the last k bytes when k is 2 or more.
Text TextLeftOf(std::string_view text, std::string_view marker, int start = 0,
                bool ignoreCase = false);

// The bytes after the marker. start >= 0 searches backward, leaving out the last start
// bytes; a negative start -k searches forward from position k.
Text TextRightOf(std::string_view text, std::string_view marker, int start = 0,
                 bool ignoreCase = false);

// The bytes between the left marker and the next right marker after it. In both markers
// the placeholder "#引号" stands for a double quote.
Text TextBetween(std::string_view text, std::string_view left, std::string_view right,
                 int start = 0, bool ignoreCase = false);
