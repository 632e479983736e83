#pragma once
// What reaches a terminal: the program's GBK texts as UTF-8, without the control characters a
// title from the service might carry (an escape sequence would take the terminal over), and
// a line cut to the terminal's width. Pure functions.

#include <cstdint>
#include <string>
#include <vector>

#include "common/text_types.h"

// The lines of a GBK text (split at LF; a CR LF counts as one end) in UTF-8, each cleaned:
// every control character (C0, DEL, C1) becomes a space. A byte sequence that is no GBK
// character shows as "?" (GBK holds none of the marks that turn text around).
std::vector<std::string> TerminalLines(const Text& text);
// The same text as one line: its line ends become spaces too.
std::string TerminalLine(const Text& text);

// How many columns a terminal gives the UTF-8 text: two for each wide (East Asian) character,
// one for each other one.
int DisplayWidth(const std::string& utf8);
// The longest start of the UTF-8 text that fits into columns, cut between characters.
std::string FitToColumns(const std::string& utf8, int columns);

// A count of bytes as a person reads it: "812 B", "35.2 KB", "1.5 GB" (1024 a step).
std::string ByteCountText(std::int64_t bytes);
