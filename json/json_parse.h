#pragma once
// Reading JSON text into the document's tree.

#include <string>
#include <string_view>

#include "json/json_value.h"

namespace jsontree {

struct ParseFailure {
  std::string description;  // ASCII
  int line = 0;             // from 1
  int column = 0;           // from 1, in characters
};

// Parses GBK JSON text (RFC 8259) into `out`, everything allocated in `arena`. Numbers
// become doubles as JavaScript reads them (1e400 is Infinity), a duplicate member name
// keeps its first place and its last value, a lone surrogate escape reads as a character
// GBK lacks. The text must not be empty. On failure `out` is untouched and `failure`, when
// given, says what and where.
bool ParseGbkJson(Arena& arena, std::string_view gbk, Value& out, ParseFailure* failure);

// The double JavaScript reads from a JSON number text.
double NumberFromText(std::string_view text);

}  // namespace jsontree
