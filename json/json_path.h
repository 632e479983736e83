#pragma once
// Paths into the document: member-access chains with three accessors, ['name'], .name and
// [index], written relative to the root or starting with the root's name.

#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.h"

namespace jsontree {

struct PathStep {
  std::string name;    // UTF-8; an index step holds its decimal digits
  int64_t arrayIndex;  // the array element the name stands for, or -1
};

// Splits a GBK path into steps. With `rootName` given, the path must start with that
// name (an absolute path); otherwise it is relative: empty, starting with "[", or starting
// with a member name. False for any other syntax.
bool ParsePath(std::string_view path, std::string_view rootName, bool absolute,
               std::vector<PathStep>& steps);

PathStep StepForIndex(int64_t index);

// Where a path leads. `ok` false: the path cannot be followed (an accessor met undefined
// or null, or the syntax is not a path); every statement on it fails.
struct Location {
  bool ok = false;
  Value* value = nullptr;   // null when the designated value does not exist
  Value* parent = nullptr;  // the value the last step was applied to; null for the root
  const PathStep* last = nullptr;
};

Location Follow(Value& root, const std::vector<PathStep>& steps);

}  // namespace jsontree
