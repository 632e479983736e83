/*
 * Turns a GBK path into UTF-8 steps and walks those steps through a value tree. ParsePath checks
 * the optional root name and the leading member name. It then hands the rest to ParseAccessors,
 * which reads .name, ['name'] and [digits] accessors in a loop. Every step is made by NameStep or
 * StepForIndex, so each one carries its converted name and the array index that name stands for.
 * Follow applies the steps in order and reports the last container it stepped through.
 */
#include "json/json_path.h"

#include "fields/local_utf8.h"

namespace jsontree {

namespace {

bool IsIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '$' || c >= 0x80;
}

// Length of the identifier at `pos` (whole double-byte characters), 0 when there is none.
size_t IdentifierLength(std::string_view s, size_t pos) {
  if (pos >= s.size()) return 0;
  unsigned char first = static_cast<unsigned char>(s[pos]);
  if (!IsIdentifierByte(first) || (first >= '0' && first <= '9')) return 0;
  size_t i = pos;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A high byte opens a two-byte character whose second byte is taken unchecked, since it may
    // lie in the ASCII range. A lead byte with nothing after it rejects the whole identifier.
    // Example: "ab.c" at 0 gives 2.
    if (c >= 0x80) {
      if (i + 1 >= s.size()) return 0;
      i += 2;
    } else if (IsIdentifierByte(c)) {
      ++i;
    } else {
      break;
    }
  }
  return i - pos;
}

// Keeping both forms lets Follow use the name on objects and the index on arrays: "3" gets
// arrayIndex 3, "x" gets -1.
PathStep NameStep(std::string_view gbk) {
  PathStep step;
  step.name = LocalToUtf8(gbk);
  step.arrayIndex = ArrayIndexOfName(step.name);
  return step;
}

bool ParseAccessors(std::string_view s, size_t pos, std::vector<PathStep>& steps) {
  while (pos < s.size()) {
    if (s[pos] == '.') {
      size_t n = IdentifierLength(s, pos + 1);
      if (n == 0) return false;
      steps.push_back(NameStep(s.substr(pos + 1, n)));
      pos += 1 + n;
    } else if (s[pos] == '[') {
      ++pos;
      if (pos < s.size() && s[pos] == '\'') {
        size_t start = ++pos;
        while (pos < s.size() && s[pos] != '\'') {
          unsigned char c = static_cast<unsigned char>(s[pos]);
          if (c >= 0x80) {
            pos += 2;
            continue;
          }
          // Escapes and line breaks would need a script reader; such names are refused.
          if (c == '\\' || c == '\r' || c == '\n') return false;
          ++pos;
        }
        if (pos >= s.size()) return false;
        steps.push_back(NameStep(s.substr(start, pos - start)));
        ++pos;
      } else {
        size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        size_t n = pos - start;
        // "[0]" and "[12]" pass, while "[012]" and "[]" fail. Eleven to fifteen digits still make
        // a step, but ArrayIndexOfName gives it -1, so it matches only an object member of that
        // name.
        if (n == 0 || n > 15 || (n > 1 && s[start] == '0')) return false;
        steps.push_back(NameStep(s.substr(start, n)));
      }
      if (pos >= s.size() || s[pos] != ']') return false;
      ++pos;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParsePath(std::string_view path, std::string_view rootName, bool absolute,
               std::vector<PathStep>& steps) {
  steps.clear();
  if (absolute) {
    size_t n = IdentifierLength(path, 0);
    // The root name must match byte for byte and yields no step, so "root.a" with rootName "root"
    // gives the single step a.
    if (n == 0 || path.substr(0, n) != rootName) return false;
    return ParseAccessors(path, n, steps);
  }
  if (path.empty()) return true;
  if (path[0] == '[') return ParseAccessors(path, 0, steps);
  size_t n = IdentifierLength(path, 0);
  if (n == 0) return false;
  steps.push_back(NameStep(path.substr(0, n)));
  return ParseAccessors(path, n, steps);
}

PathStep StepForIndex(int64_t index) {
  PathStep step;
  step.name = std::to_string(index);
  step.arrayIndex = ArrayIndexOfName(step.name);
  return step;
}

Location Follow(Value& root, const std::vector<PathStep>& steps) {
  Location at;
  Value* current = &root;
  for (const PathStep& step : steps) {
    // A null `current` means the step before found nothing. For {a:{}}, steps a,b end ok with
    // value null, parent a and last b, while a,b,c stop here at c with ok false.
    if (current == nullptr || current->IsNullish()) return at;  // reading a member of nothing
    at.parent = current;
    at.last = &step;
    if (current->kind == Kind::Object) {
      current = FindMember(*current, step.name);
    } else if (current->kind == Kind::Array) {
      current = step.arrayIndex >= 0 && step.arrayIndex < current->size
                    ? &current->elements[step.arrayIndex]
                    : nullptr;
    } else {
      current = nullptr;  // members of strings, numbers and booleans are not kept
    }
  }
  at.ok = true;
  at.value = current;
  return at;
}

}  // namespace jsontree
