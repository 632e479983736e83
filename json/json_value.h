#pragma once
// The document's tree: JavaScript values held in one arena per document.
//
// Every node, string and array of the tree lives in the arena and is freed with it in one
// step, so no tree, however deep, is ever torn down by recursion. Strings are UTF-8 with
// their length (they may hold NUL). A value replaced by an edit stays in the arena until
// the document is parsed again or cleared.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jsontree {

enum class Kind : uint8_t { Undefined, Null, False, True, Number, String, Array, Object };

struct Member;

struct Value {
  Kind kind = Kind::Undefined;
  // An array or object whose storage holds exactly `size` items, as the parser lays them
  // out. Once it has grown, its storage holds Capacity() items, a power of two.
  bool tight = true;
  uint32_t size = 0;  // bytes of a string, elements of an array, members of an object
  union {
    double number;
    const char* str;
    Value* elements;
    Member* members;
  };

  Value() : number(0) {}
  static Value Undefined() { return Value(); }
  static Value Null() {
    Value v;
    v.kind = Kind::Null;
    return v;
  }
  static Value Bool(bool b) {
    Value v;
    v.kind = b ? Kind::True : Kind::False;
    return v;
  }
  static Value Number(double d) {
    Value v;
    v.kind = Kind::Number;
    v.number = d;
    return v;
  }
  // The text must outlive the value: it lives in the same arena.
  static Value String(const char* s, uint32_t n) {
    Value v;
    v.kind = Kind::String;
    v.str = s;
    v.size = n;
    return v;
  }
  static Value EmptyArray() {
    Value v;
    v.kind = Kind::Array;
    v.elements = nullptr;
    return v;
  }
  static Value EmptyObject() {
    Value v;
    v.kind = Kind::Object;
    v.members = nullptr;
    return v;
  }

  bool IsNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
  std::string_view Str() const { return {str, size}; }
};
static_assert(sizeof(Value) == 16, "values are kept small: a huge array holds millions");

struct Member {
  const char* name;
  uint32_t nameSize;
  Value value;
  std::string_view Name() const { return {name, nameSize}; }
};

// Bump allocator in growing blocks; nothing is freed before the whole arena.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* Allocate(size_t bytes);
  // Keeps the text alive as long as the arena and gives its (writable) bytes.
  char* Adopt(std::string&& text);
  const char* CopyText(std::string_view s);
  template <typename T>
  T* AllocateArray(size_t n) {
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void Clear();

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::unique_ptr<std::string>> texts_;
  char* cursor_ = nullptr;
  size_t left_ = 0;
  size_t nextBlock_ = 16 * 1024;
};

// Container edits, growing in the arena.
void AppendElement(Arena& arena, Value& array, const Value& element);
void InsertElement(Arena& arena, Value& array, uint32_t at, const Value& element);
void RemoveElementAt(Value& array, uint32_t at);
// Sets element `at`, filling any gap with undefined elements (JavaScript holes).
void SetElementAt(Arena& arena, Value& array, uint32_t at, const Value& element);

Value* FindMember(const Value& object, std::string_view name);
// Sets the member, adding it at the end when the object lacks it.
Value* SetMember(Arena& arena, Value& object, std::string_view name, const Value& value);
bool RemoveMember(Value& object, std::string_view name);

// A copy of the whole value whose strings and containers live in `arena`. Iterative.
Value DeepCopy(Arena& arena, const Value& v);

// The canonical array index a member name stands for, or -1 ("0", "17", not "017").
int64_t ArrayIndexOfName(std::string_view name);

}  // namespace jsontree
