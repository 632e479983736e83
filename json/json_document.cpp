#include "json/json_document.h"

#include <algorithm>
#include <charconv>

#include "fields/local_utf8.h"
#include "json/json_parse.h"
#include "json/json_path.h"
#include "json/json_value.h"
#include "json/json_write.h"

using namespace jsontree;

struct JsonDocument::State {
  Arena arena;
  Value root = Value::EmptyObject();
};

namespace {

// U+2400 stands inside the document for a backslash stored through SetValue's plain form.
constexpr std::string_view kBackslashMarker = "\xE2\x90\x80";
constexpr std::string_view kValueSeparator = "[2020年7月20日20时0分0秒]";

// Assigning far past the end of an array would fill it with millions of holes.
constexpr int64_t kMostHoles = 1 << 20;

// A text handed out: it ends at its first NUL, the backslash marker turns back into a
// backslash, and it is GBK.
Text OutText(std::string_view utf8) {
  size_t nul = utf8.find('\0');
  if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);
  if (utf8.find(kBackslashMarker) == std::string_view::npos) return Utf8ToLocal(utf8);
  std::string plain;
  plain.reserve(utf8.size());
  size_t pos = 0;
  while (true) {
    size_t at = utf8.find(kBackslashMarker, pos);
    if (at == std::string_view::npos) break;
    plain.append(utf8.substr(pos, at - pos));
    plain += '\\';
    pos = at + kBackslashMarker.size();
  }
  plain.append(utf8.substr(pos));
  return Utf8ToLocal(plain);
}

bool IsJsonSpaceOnly(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

bool Present(const Value* v) { return v != nullptr && !v->IsNullish(); }

// Stores `value` where the location points. Answers the slot it now lives in, or null
// when nothing could be stored there.
Value* Assign(Arena& arena, Value& root, const Location& at, const Value& value) {
  if (!at.ok) return nullptr;
  if (at.parent == nullptr) {
    root = value;
    return &root;
  }
  if (at.value != nullptr) {
    *at.value = value;
    return at.value;
  }
  Value& parent = *at.parent;
  if (parent.kind == Kind::Object) return SetMember(arena, parent, at.last->name, value);
  if (parent.kind == Kind::Array) {
    int64_t index = at.last->arrayIndex;
    if (index < 0 || index - int64_t{parent.size} > kMostHoles) return nullptr;
    SetElementAt(arena, parent, static_cast<uint32_t>(index), value);
    return index < parent.size ? &parent.elements[index] : nullptr;
  }
  return nullptr;  // a member of a string, number or boolean is not kept
}

// `for (p in source)` visits an object's members, an array's elements under their indexes
// and a string's characters; a string is turned into the array of its characters here,
// so the callers see only objects and arrays.
const Value& Enumerable(Arena& arena, const Value& source) {
  if (source.kind != Kind::String) return source;
  Value* chars = arena.AllocateArray<Value>(1);
  *chars = Value::EmptyArray();
  std::string_view s = source.Str();
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    len = std::min(len, s.size() - i);
    AppendElement(arena, *chars,
                  Value::String(arena.CopyText(s.substr(i, len)), static_cast<uint32_t>(len)));
    i += len;
  }
  return *chars;
}

bool HasSourceMembers(const Value& v) {
  return (v.kind == Kind::Object || v.kind == Kind::Array || v.kind == Kind::String) &&
         v.size > 0;
}

// An array target takes the source's elements 0 to length - 1 at its end.
void AppendAll(Arena& arena, Value& target, const Value& source) {
  const Value& src = Enumerable(arena, source);
  if (src.kind != Kind::Array) return;
  for (uint32_t i = 0; i < src.size; ++i) AppendElement(arena, target, src.elements[i]);
}

// Merges source into the object target: scalar and new members are set, nested objects
// merged member by member, arrays appended to. A member of the target that is null cannot
// take members: the merge stops there, keeping what it merged so far, and answers false.
bool Extend(Arena& arena, Value& target, const Value& source) {
  // Depth-first in member order, as a recursive merge goes: a nested object is merged
  // completely before the next member of its parent.
  struct Frame {
    Value* target;
    const Value* source;
    uint32_t next;
  };
  std::vector<Frame> stack{{&target, &Enumerable(arena, source), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const Value& src = *f.source;
    uint32_t count = (src.kind == Kind::Object || src.kind == Kind::Array) ? src.size : 0;
    if (f.next >= count) {
      stack.pop_back();
      continue;
    }
    uint32_t i = f.next++;
    std::string indexName;
    std::string_view name;
    const Value* sv;
    if (src.kind == Kind::Object) {
      name = src.members[i].Name();
      sv = &src.members[i].value;
    } else {
      indexName = std::to_string(i);
      name = indexName;
      sv = &src.elements[i];
    }
    Value* target = f.target;
    Value* tv = FindMember(*target, name);
    if (tv == nullptr || tv->kind == Kind::Undefined || tv->kind == Kind::String ||
        tv->kind == Kind::Number || tv->kind == Kind::True || tv->kind == Kind::False) {
      SetMember(arena, *target, name, *sv);
    } else if (tv->kind == Kind::Null) {
      if (HasSourceMembers(*sv)) return false;
    } else if (tv->kind == Kind::Array) {
      AppendAll(arena, *tv, *sv);
    } else {
      stack.push_back({tv, &Enumerable(arena, *sv), 0});
    }
  }
  return true;
}

}  // namespace

JsonDocument::JsonDocument() { StartEngine(); }
JsonDocument::JsonDocument(std::shared_ptr<State> state) : state_(std::move(state)) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&& other) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept = default;

void JsonDocument::Destroy() { state_.reset(); }

JsonDocument JsonDocument::Copy() const { return JsonDocument(state_); }

void JsonDocument::StartEngine() { state_ = std::make_shared<State>(); }

bool JsonDocument::Parse(std::string_view text, bool noEval, ScriptError* error) {
  if (!state_) return false;
  StartEngine();
  State& s = *state_;
  if (error) *error = ScriptError();
  if (IsJsonSpaceOnly(text)) {
    s.root = noEval ? Value::Null() : Value::Undefined();
    if (noEval && error) {
      error->Number = kSyntaxError;
      error->Source = "JSON";
      error->Description = "The document is empty.";
      size_t lastBreak = text.rfind('\n');
      error->Line = 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
      error->Column = 1 + static_cast<int32_t>(lastBreak == std::string_view::npos
                                                   ? text.size()
                                                   : text.size() - lastBreak - 1);
    }
    return false;
  }
  ParseFailure failure;
  Value parsed;
  if (!ParseGbkJson(s.arena, text, parsed, error ? &failure : nullptr)) {
    s.arena.Clear();  // nothing of a failed reading stays in memory
    s.root = Value::Null();
    if (error) {
      error->Number = kSyntaxError;
      error->Source = "JSON";
      error->Description = failure.description;
      error->Line = failure.line;
      error->Column = failure.column;
    }
    return false;
  }
  s.root = parsed;
  return !s.root.IsNullish();
}

bool JsonDocument::Clear() {
  if (!state_) return false;
  state_->arena.Clear();
  state_->root = Value::EmptyObject();
  return true;
}

Text JsonDocument::ToJson() const { return GetJson({}); }

// Every path operation goes through here: the path made absolute as ResolvePath does it,
// then followed.
namespace {

struct Resolved {
  std::vector<PathStep> steps;
  Location at;
};

void Resolve(Value& root, std::string_view rootName, std::string_view path, Resolved& r,
             Text* rewritten) {
  if (path.substr(0, rootName.size()) == rootName &&
      ParsePath(path, rootName, true, r.steps)) {
    r.at = Follow(root, r.steps);
    if (r.at.ok && Present(r.at.value)) return;
  }
  if (rewritten) {
    Text absolute(rootName);
    if (!path.empty()) {
      if (path[0] != '[') absolute += '.';
      absolute.append(path);
    }
    *rewritten = std::move(absolute);
  }
  if (!ParsePath(path, rootName, false, r.steps)) {
    r.at = Location();
    return;
  }
  r.at = Follow(root, r.steps);
}

}  // namespace

bool JsonDocument::ResolvePath(Text& path) const {
  if (!state_) return false;
  Resolved r;
  Resolve(state_->root, rootName_, Text(path), r, &path);
  return r.at.ok && Present(r.at.value);
}

bool JsonDocument::Exists(std::string_view path) const {
  if (!state_) return false;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  return r.at.ok && Present(r.at.value);
}

int32_t JsonDocument::TypeOf(std::string_view path) const {
  if (!state_) return kTypeUnreachable;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok) return kTypeUnreachable;
  if (!Present(r.at.value)) return kTypeMissing;
  switch (r.at.value->kind) {
    case Kind::String: return kTypeString;
    case Kind::Array: return kTypeArray;
    case Kind::Object: return kTypeObject;
    case Kind::Number: return kTypeNumber;
    case Kind::True:
    case Kind::False: return kTypeBoolean;
    default: return kTypeUnreachable;
  }
}

namespace {

Text TextOf(const Location& at, bool asJson) {
  if (!at.ok || at.value == nullptr) return {};
  std::string out;
  if (asJson) {
    AppendJson(out, *at.value);
  } else {
    if (at.value->IsNullish()) return {};
    AppendTextForm(out, *at.value);
  }
  return OutText(out);
}

}  // namespace

Text JsonDocument::GetText(std::string_view path, bool asJson) const {
  if (!state_) return {};
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  return TextOf(r.at, asJson);
}

Text JsonDocument::GetJson(std::string_view path) const { return GetText(path, true); }

int32_t JsonDocument::GetMemberNames(std::vector<Text>& names, std::string_view path) const {
  names.clear();
  if (!state_) return 0;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok || !Present(r.at.value) || r.at.value->kind != Kind::Object) return 0;
  const Value& object = *r.at.value;
  names.reserve(object.size);
  for (uint32_t i = 0; i < object.size; ++i) names.push_back(OutText(object.members[i].Name()));
  return static_cast<int32_t>(names.size());
}

int32_t JsonDocument::GetCount(std::string_view path) const {
  if (!state_) return 0;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok || r.at.value == nullptr || r.at.value->kind != Kind::Array) return 0;
  return r.at.value->size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(r.at.value->size);
}

JsonDocument JsonDocument::GetDocument(std::string_view path) const {
  JsonDocument document;
  document.Parse(GetJson(path));
  return document;
}

JsonDocument JsonDocument::GetElementDocument(int32_t index, std::string_view path) const {
  JsonDocument document;
  document.Parse(GetElementText(index, path, true));
  return document;
}

Text JsonDocument::GetElementText(int32_t index, std::string_view path, bool asJson) const {
  if (!state_) return {};
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok) return {};
  r.steps.push_back(StepForIndex(index));
  return TextOf(Follow(state_->root, r.steps), asJson);
}

namespace {

// JSON text given to an edit. It is read aside and copied in only when it is JSON, so a
// failed edit leaves nothing behind in the document.
bool ParseCode(Arena& arena, std::string_view text, Value& out) {
  Arena scratch;
  Value v;
  if (!ParseGbkJson(scratch, text, v, nullptr)) return false;
  out = DeepCopy(arena, v);
  return true;
}

// The value an editing operation stores: the text itself in the plain form, parsed JSON
// in the code form. False when the code is not JSON.
bool ValueToStore(Arena& arena, std::string_view text, bool isCode, Value& out) {
  if (isCode) return ParseCode(arena, text, out);
  std::string utf8 = LocalToUtf8(text);
  out = Value::String(arena.CopyText(utf8), static_cast<uint32_t>(utf8.size()));
  return true;
}

}  // namespace

bool JsonDocument::SetValue(std::string_view path, std::string_view value, bool isCode) {
  if (!state_) return false;
  State& s = *state_;
  Resolved r;
  Resolve(s.root, rootName_, path, r, nullptr);
  if (!r.at.ok) return false;
  Value v;
  if (isCode) {
    if (!ParseCode(s.arena, value.empty() ? std::string_view("{}") : value, v)) return false;
    if (Present(r.at.value) && r.at.value->kind == Kind::Object)
      return Extend(s.arena, *r.at.value, v);
  } else {
    // Backslashes are kept as the marker, so JSON output writes them single.
    std::string utf8 = LocalToUtf8(value);
    std::string marked;
    marked.reserve(utf8.size());
    for (char c : utf8) {
      if (c == '\\')
        marked.append(kBackslashMarker);
      else
        marked += c;
    }
    v = Value::String(s.arena.CopyText(marked), static_cast<uint32_t>(marked.size()));
  }
  return Assign(s.arena, s.root, r.at, v) != nullptr;
}

bool JsonDocument::SetCode(std::string_view path, std::string_view code) {
  if (!state_) return false;
  State& s = *state_;
  Resolved r;
  Resolve(s.root, rootName_, path, r, nullptr);
  if (!r.at.ok) return false;
  Value v;
  if (!IsJsonSpaceOnly(code) && !ParseCode(s.arena, code, v)) return false;
  return Assign(s.arena, s.root, r.at, v) != nullptr;
}

bool JsonDocument::AddElement(std::string_view value, std::string_view path, bool isCode,
                              bool atFront) {
  if (!state_) return false;
  State& s = *state_;
  Resolved r;
  Resolve(s.root, rootName_, path, r, nullptr);
  if (!r.at.ok) return false;
  Value v;
  bool nothing = isCode && IsJsonSpaceOnly(value);  // push() with no argument
  if (!nothing && !ValueToStore(s.arena, value, isCode, v)) return false;
  Value* array = r.at.value;
  if (array == nullptr || array->kind != Kind::Array) {
    array = Assign(s.arena, s.root, r.at, Value::EmptyArray());
    if (array == nullptr) return false;
  }
  if (nothing) return true;
  if (atFront)
    InsertElement(s.arena, *array, 0, v);
  else
    AppendElement(s.arena, *array, v);
  return true;
}

bool JsonDocument::SetElement(int32_t index, std::string_view path, std::string_view value,
                              bool isCode) {
  if (!state_) return false;
  State& s = *state_;
  Resolved r;
  Resolve(s.root, rootName_, path, r, nullptr);
  if (!r.at.ok || !Present(r.at.value)) return false;
  Value v;
  if (!ValueToStore(s.arena, value, isCode, v)) return false;
  r.steps.push_back(StepForIndex(index));
  return Assign(s.arena, s.root, Follow(s.root, r.steps), v) != nullptr;
}

bool JsonDocument::RemoveElement(int32_t index, std::string_view path) {
  if (!state_) return false;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok || r.at.value == nullptr || r.at.value->kind != Kind::Array) return false;
  Value& array = *r.at.value;
  // As splice(index, 1): a negative index counts from the end.
  int64_t at = index < 0 ? std::max<int64_t>(int64_t{array.size} + index, 0) : index;
  if (at >= array.size) return false;
  RemoveElementAt(array, static_cast<uint32_t>(at));
  return true;
}

bool JsonDocument::Remove(std::string_view path) {
  if (!state_) return false;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok || r.at.parent == nullptr) return false;
  Value& parent = *r.at.parent;
  if (parent.kind == Kind::Object) {
    RemoveMember(parent, r.at.last->name);
  } else if (parent.kind == Kind::Array && r.at.value != nullptr) {
    *r.at.value = Value::Undefined();  // delete leaves a hole; the length stays
  }
  return true;
}

bool JsonDocument::SetNumber(std::string_view path, double number) {
  if (!state_) return false;
  State& s = *state_;
  Resolved r;
  Resolve(s.root, rootName_, path, r, nullptr);
  return Assign(s.arena, s.root, r.at, Value::Number(number)) != nullptr;
}

double JsonDocument::GetNumber(std::string_view path) const {
  if (!state_) return 0;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok || r.at.value == nullptr) return 0;
  const Value& v = *r.at.value;
  switch (v.kind) {
    case Kind::Number: return v.number;
    case Kind::True: return 1;
    case Kind::False: return 0;
    case Kind::String: {
      std::string_view t = v.Str();
      if (t.empty() || !(t[0] == '-' || t[0] == '.' || (t[0] >= '0' && t[0] <= '9'))) return 0;
      double d = 0;
      auto res = std::from_chars(t.data(), t.data() + t.size(), d);
      return res.ec == std::errc() && res.ptr == t.data() + t.size() ? d : 0;
    }
    default: return 0;
  }
}

std::shared_ptr<ScriptEngine> JsonDocument::GetEngine() const { return {}; }

int32_t JsonDocument::GetAllValues(std::vector<Text>& values, std::string_view path,
                                   bool recursive) const {
  values.clear();
  if (!state_) return 0;
  Resolved r;
  Resolve(state_->root, rootName_, path, r, nullptr);
  if (!r.at.ok || !Present(r.at.value)) return 0;
  // Collect in member order, depth first, then join with the separator and split again.
  std::string joined;
  bool first = true;
  auto add = [&](const Value& v) {
    if (!first) joined.append(kValueSeparator);
    first = false;
    AppendTextForm(joined, v);
  };
  struct Frame {
    const Value* v;
    uint32_t next;
  };
  Arena scratch;  // the characters of a string
  std::vector<Frame> stack{{&Enumerable(scratch, *r.at.value), 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const Value& c = *f.v;
    uint32_t count = (c.kind == Kind::Array || c.kind == Kind::Object) ? c.size : 0;
    if (f.next >= count) {
      stack.pop_back();
      continue;
    }
    const Value& m = c.kind == Kind::Array ? c.elements[f.next] : c.members[f.next].value;
    ++f.next;
    switch (m.kind) {
      case Kind::String:
      case Kind::Number:
      case Kind::True:
      case Kind::False: add(m); break;
      case Kind::Array:
      case Kind::Object:
        if (recursive) stack.push_back({&m, 0});
        break;
      default: break;
    }
  }
  if (joined.empty()) return 0;
  size_t pos = 0;
  while (pos < joined.size()) {
    size_t at = joined.find(kValueSeparator, pos);
    if (at == std::string::npos) at = joined.size();
    values.push_back(OutText(std::string_view(joined).substr(pos, at - pos)));
    pos = at + kValueSeparator.size();
  }
  return static_cast<int32_t>(values.size());
}
