#pragma once
// The header block: header lines (name, colon, value) joined by CR LF, without a CR LF
// after the last line. Lines keep their order; a name may occur more than once.

#include <string_view>
#include <vector>

#include "common/text_types.h"

// Drops every line without a colon and capitalises the first letter of each "-"-separated
// piece of the header name; the rest of each line is kept byte for byte.
Text NormalizeHeaders(std::string_view block);

// The text with its first byte upper-cased when that byte is an ASCII lower-case letter.
Text CapitalizeFirst(std::string_view text);

// The trimmed text after the first colon; empty without a colon. Knows nothing of lines.
Text ValueAfterColon(std::string_view text);

// The presence test: `name` followed by a colon occurs anywhere in the block, ASCII case
// ignored (the colon keeps "Accept" from matching "Accept-Language").
bool HasHeader(std::string_view block, std::string_view name);

// The lines of the block as they go on the wire: the pieces between CR LF byte pairs, a
// final empty piece included. On the wire a CR LF ends the line even after the lead byte
// of a double-byte character, so here it does too.
std::vector<Text> WireLines(std::string_view block);

// The block without its wire lines that hold a lone CR or LF or a NUL: sent, such a line
// would end early and start another, or be cut short. The other lines, empty ones
// included, keep their order and bytes.
Text WithoutBrokenLines(std::string_view block);
