/*
 * Implements the arena and the edits on the arrays and objects stored in it. Containers hold flat
 * runs of Value or Member. Grow replaces a run with a bigger one and leaves the old one in the
 * arena, so a pointer from FindMember or SetMember stops pointing at live storage once that
 * container grows again. Removals shift the tail down and never shrink storage. DeepCopy builds a
 * tight copy level by level from a work list.
 */
#include "json/json_value.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace jsontree {

void* Arena::Allocate(size_t bytes) {
  // Each request is rounded up to a multiple of 8, so 13 becomes 16. Every pointer handed out
  // therefore lies a multiple of 8 from its block's start, and a zero request still gets its own
  // address.
  bytes = (bytes + 7) & ~size_t{7};
  if (bytes == 0) bytes = 8;
  if (bytes > left_) {
    // A request that does not fit starts a new block and abandons the rest of the current one.
    // Block sizes go 16 KiB, 32 KiB and so on up to 1 MiB, and a bigger request gets a block of
    // exactly its size.
    size_t blockSize = std::max(nextBlock_, bytes);
    if (nextBlock_ < 1024 * 1024) nextBlock_ *= 2;
    blocks_.emplace_back(new char[blockSize]);
    cursor_ = blocks_.back().get();
    left_ = blockSize;
  }
  void* p = cursor_;
  cursor_ += bytes;
  left_ -= bytes;
  return p;
}

const char* Arena::CopyText(std::string_view s) {
  char* p = static_cast<char*>(Allocate(s.size() + 1));
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

// The string object sits behind a unique_ptr, so its bytes stay where they are when texts_
// reallocates.
char* Arena::Adopt(std::string&& text) {
  texts_.push_back(std::make_unique<std::string>(std::move(text)));
  return texts_.back()->data();
}

void Arena::Clear() {
  blocks_.clear();
  texts_.clear();
  cursor_ = nullptr;
  left_ = 0;
  nextBlock_ = 16 * 1024;
}

namespace {

// A tight container holds exactly size items, while a grown one holds max(4, next power of two),
// for example 8 for size 5. After removals this can fall below the real storage, which only brings
// an earlier regrowth.
uint64_t Capacity(const Value& v) {
  if (v.tight) return v.size;
  return v.size == 0 ? 0 : std::max<uint64_t>(4, std::bit_ceil(uint64_t{v.size}));
}

template <typename T>
void Grow(Arena& arena, Value& container, T*& items, uint64_t need) {
  if (need <= Capacity(container)) return;
  uint64_t cap = std::max<uint64_t>(4, std::bit_ceil(need));
  T* grown = arena.AllocateArray<T>(cap);
  if (container.size)
    std::memcpy(static_cast<void*>(grown), items, container.size * sizeof(T));
  items = grown;
  container.tight = false;
}

}  // namespace

void AppendElement(Arena& arena, Value& array, const Value& element) {
  InsertElement(arena, array, array.size, element);
}

void InsertElement(Arena& arena, Value& array, uint32_t at, const Value& element) {
  // A full array ignores the insert, and a position past the end appends.
  if (array.size == UINT32_MAX) return;
  Grow(arena, array, array.elements, uint64_t{array.size} + 1);
  if (at > array.size) at = array.size;
  std::memmove(static_cast<void*>(array.elements + at + 1), array.elements + at,
               (array.size - at) * sizeof(Value));
  array.elements[at] = element;
  ++array.size;
}

void RemoveElementAt(Value& array, uint32_t at) {
  if (at >= array.size) return;
  std::memmove(static_cast<void*>(array.elements + at), array.elements + at + 1,
               (array.size - at - 1) * sizeof(Value));
  --array.size;
}

void SetElementAt(Arena& arena, Value& array, uint32_t at, const Value& element) {
  if (at < array.size) {
    array.elements[at] = element;
    return;
  }
  if (at == UINT32_MAX) return;
  Grow(arena, array, array.elements, uint64_t{at} + 1);
  // Example: size 2 and at 5 fill elements 2 to 4 with undefined and leave size 6.
  for (uint32_t i = array.size; i < at; ++i) array.elements[i] = Value::Undefined();
  array.elements[at] = element;
  array.size = at + 1;
}

Value* FindMember(const Value& object, std::string_view name) {
  Member* m = object.members;
  for (uint32_t i = 0; i < object.size; ++i) {
    if (m[i].nameSize == name.size() && std::memcmp(m[i].name, name.data(), name.size()) == 0)
      return &m[i].value;
  }
  return nullptr;
}

Value* SetMember(Arena& arena, Value& object, std::string_view name, const Value& value) {
  if (Value* existing = FindMember(object, name)) {
    *existing = value;
    return existing;
  }
  if (object.size == UINT32_MAX) return nullptr;
  Grow(arena, object, object.members, uint64_t{object.size} + 1);
  Member& m = object.members[object.size++];
  m.name = arena.CopyText(name);
  m.nameSize = static_cast<uint32_t>(name.size());
  m.value = value;
  return &m.value;
}

bool RemoveMember(Value& object, std::string_view name) {
  Value* v = FindMember(object, name);
  if (!v) return false;
  // Steps back from the value to its enclosing Member to find its position. The later members move
  // down one and keep their order.
  Member* m = reinterpret_cast<Member*>(reinterpret_cast<char*>(v) - offsetof(Member, value));
  uint32_t at = static_cast<uint32_t>(m - object.members);
  std::memmove(static_cast<void*>(object.members + at), object.members + at + 1,
               (object.size - at - 1) * sizeof(Member));
  --object.size;
  return true;
}

Value DeepCopy(Arena& arena, const Value& root) {
  // Containers are copied shallowly first, then every copied container's children are
  // copied in turn from a work list, so depth costs no stack.
  auto shallow = [&arena](const Value& v) {
    Value c = v;
    switch (v.kind) {
      case Kind::String:
        c.str = arena.CopyText(v.Str());
        break;
      case Kind::Array:
        c.tight = true;
        c.elements = v.size ? arena.AllocateArray<Value>(v.size) : nullptr;
        if (v.size) std::memcpy(static_cast<void*>(c.elements), v.elements, v.size * sizeof(Value));
        break;
      case Kind::Object:
        c.tight = true;
        c.members = v.size ? arena.AllocateArray<Member>(v.size) : nullptr;
        for (uint32_t i = 0; i < v.size; ++i) {
          c.members[i].name = arena.CopyText(v.members[i].Name());
          c.members[i].nameSize = v.members[i].nameSize;
          c.members[i].value = v.members[i].value;
        }
        break;
      default:
        break;
    }
    return c;
  };
  Value top = shallow(root);
  std::vector<Value*> work;
  if (top.kind == Kind::Array || top.kind == Kind::Object) work.push_back(&top);
  // `top` is a local: its children pointers are what gets patched, and they live in the
  // arena, so the pointer to `top` is only used before this loop returns.
  while (!work.empty()) {
    Value* v = work.back();
    work.pop_back();
    uint32_t n = v->size;
    for (uint32_t i = 0; i < n; ++i) {
      Value& child = v->kind == Kind::Array ? v->elements[i] : v->members[i].value;
      child = shallow(child);
      // The pushed pointer points into the copy's arena storage, which nothing grows during the
      // copy, so it stays valid until it is popped.
      if (child.kind == Kind::Array || child.kind == Kind::Object) work.push_back(&child);
    }
  }
  return top;
}

int64_t ArrayIndexOfName(std::string_view name) {
  // Ten digits at most keeps the value inside int64 before the range check. "4294967294" is the
  // largest index, and "4294967295" gives -1.
  if (name.empty() || name.size() > 10) return -1;
  if (name.size() > 1 && name[0] == '0') return -1;
  int64_t n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  // JavaScript array indexes stop below 2^32 - 1.
  return n < 4294967295LL ? n : -1;
}

}  // namespace jsontree
