#include "json/json_parse.h"

// The reader scans strings and white space 16 bytes at a time where the processor can.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "fields/local_utf8.h"
#include "json/padded_stream.h"

namespace jsontree {

namespace {

// In place: strings are unescaped inside the converted text, which the arena keeps, so
// nothing is copied. Numbers as text: they are read as JavaScript reads them (-0 stays -0,
// 1e400 is Infinity), not as the reader would.
constexpr unsigned kReadFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag |
                                rapidjson::kParseFullPrecisionFlag;

// The reader's recursive descent is the faster reading, but every level of nesting costs it
// stack, so it stops this deep. A text it cannot read, nested deeper or broken, is read
// again by the iterative reader, whose nesting costs no stack and whose errors are the ones
// reported.
enum class Reading { Recursive, Iterative };
constexpr size_t kMostRecursiveDepth = 256;

// A number that the reader would refuse as too big, replaced in the text before a second
// reading by a harmless number of the same length, with the value it really stands for.
struct PatchedNumber {
  size_t offset;
  double value;
};

// Builds the tree from the reader's events. Pending values and member names wait on two
// stacks; a container is laid out in the arena when it ends.
class TreeBuilder {
 public:
  TreeBuilder(Arena& arena, const char* base, const std::vector<PatchedNumber>& patched,
              size_t mostDepth)
      : arena_(arena), base_(base), patched_(patched), mostDepth_(mostDepth) {}

  Value root;

  bool Null() { return Put(Value::Null()); }
  bool Bool(bool b) { return Put(Value::Bool(b)); }
  bool Int(int i) { return Put(Value::Number(i)); }
  bool Uint(unsigned i) { return Put(Value::Number(i)); }
  bool Int64(int64_t i) { return Put(Value::Number(static_cast<double>(i))); }
  bool Uint64(uint64_t i) { return Put(Value::Number(static_cast<double>(i))); }
  bool Double(double d) { return Put(Value::Number(d)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    if (!patched_.empty()) {
      size_t offset = static_cast<size_t>(s - base_);
      while (nextPatch_ < patched_.size() && patched_[nextPatch_].offset < offset) ++nextPatch_;
      if (nextPatch_ < patched_.size() && patched_[nextPatch_].offset == offset)
        return Put(Value::Number(patched_[nextPatch_].value));
    }
    return Put(Value::Number(NumberFromText({s, n})));
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    return Put(Value::String(copy ? arena_.CopyText({s, n}) : s, n));
  }
  bool StartObject() {
    if (frames_.size() == mostDepth_) return false;
    frames_.push_back({values_.size(), names_.size()});
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    names_.push_back({copy ? arena_.CopyText({s, n}) : s, n});
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    Frame f = frames_.back();
    frames_.pop_back();
    size_t n = values_.size() - f.values;
    Value v = Value::EmptyObject();
    if (n) {
      v.members = arena_.AllocateArray<Member>(n);
      for (size_t i = 0; i < n; ++i)
        v.members[i] = Member{names_[f.names + i].text, names_[f.names + i].size, values_[f.values + i]};
    }
    v.size = static_cast<uint32_t>(RemoveDuplicates(v.members, n));
    values_.resize(f.values);
    names_.resize(f.names);
    return Put(v);
  }
  bool StartArray() {
    if (frames_.size() == mostDepth_) return false;
    frames_.push_back({values_.size(), names_.size()});
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    size_t start = frames_.back().values;
    frames_.pop_back();
    size_t n = values_.size() - start;
    Value v = Value::EmptyArray();
    if (n) {
      v.elements = arena_.AllocateArray<Value>(n);
      std::memcpy(static_cast<void*>(v.elements), values_.data() + start, n * sizeof(Value));
    }
    v.size = static_cast<uint32_t>(n);
    values_.resize(start);
    return Put(v);
  }

 private:
  struct Frame {
    size_t values;
    size_t names;
  };
  struct Name {
    const char* text;
    uint32_t size;
  };

  bool Put(const Value& v) {
    if (frames_.empty())
      root = v;
    else
      values_.push_back(v);
    return true;
  }

  static bool SameName(const Member& a, const Member& b) {
    return a.nameSize == b.nameSize && std::memcmp(a.name, b.name, a.nameSize) == 0;
  }

  // As JavaScript does: a repeated name keeps the place of its first appearance and the
  // value of its last. Returns the number of members left.
  size_t RemoveDuplicates(Member* m, size_t n) {
    if (n < 2) return n;
    bool any = false;
    std::vector<bool>& drop = drop_;
    drop.assign(n, false);
    if (n <= 16) {
      for (size_t j = 1; j < n; ++j)
        for (size_t i = 0; i < j; ++i)
          if (!drop[i] && SameName(m[i], m[j])) {
            m[i].value = m[j].value;
            drop[j] = any = true;
            break;
          }
    } else {
      size_t buckets = 32;
      while (buckets < n * 2) buckets *= 2;
      table_.assign(buckets, UINT32_MAX);
      for (size_t j = 0; j < n; ++j) {
        uint64_t h = 1469598103934665603ULL;
        for (uint32_t k = 0; k < m[j].nameSize; ++k)
          h = (h ^ static_cast<unsigned char>(m[j].name[k])) * 1099511628211ULL;
        size_t b = h & (buckets - 1);
        while (true) {
          uint32_t i = table_[b];
          if (i == UINT32_MAX) {
            table_[b] = static_cast<uint32_t>(j);
            break;
          }
          if (SameName(m[i], m[j])) {
            m[i].value = m[j].value;
            drop[j] = any = true;
            break;
          }
          b = (b + 1) & (buckets - 1);
        }
      }
    }
    if (!any) return n;
    size_t kept = 0;
    for (size_t j = 0; j < n; ++j)
      if (!drop[j]) m[kept++] = m[j];
    return kept;
  }

  Arena& arena_;
  const char* base_;
  const std::vector<PatchedNumber>& patched_;
  const size_t mostDepth_;
  size_t nextPatch_ = 0;
  std::vector<Value> values_;
  std::vector<Name> names_;
  std::vector<Frame> frames_;
  std::vector<bool> drop_;
  std::vector<uint32_t> table_;
};

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned Hex4(const char* p) {
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = p[i];
    v = v * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

bool IsSurrogateEscape(const char* p, const char* end, unsigned lo, unsigned hi) {
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return false;
  for (int i = 2; i < 6; ++i)
    if (!IsHex(p[i])) return false;
  unsigned v = Hex4(p + 2);
  return v >= lo && v <= hi;
}

// Rewrites, without changing the length, what JavaScript accepts but the reader refuses:
// a lone surrogate escape becomes \ufdd0 (a character the local code page lacks, as the
// surrogate is), a number too big for the reader becomes 0.000... and its real value is
// kept aside.
// Whether the text is one number of the JSON grammar. Only such a number may be patched:
// a run such as "1e999EEE" or "1e999e5" must still reach the reader as the error it is.
bool IsJsonNumber(std::string_view n) {
  size_t i = 0;
  auto skipDigits = [&] {
    const size_t from = i;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    return i > from;
  };
  if (i < n.size() && n[i] == '-') ++i;
  if (i < n.size() && n[i] == '0') {
    ++i;
  } else if (!skipDigits()) {
    return false;
  }
  if (i < n.size() && n[i] == '.') {
    ++i;
    if (!skipDigits()) return false;
  }
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
    if (!skipDigits()) return false;
  }
  return i == n.size();
}

void PatchForReader(std::string& s, std::vector<PatchedNumber>& patched) {
  char* p = s.data();
  char* end = p + s.size();
  bool inString = false;
  while (p < end) {
    char c = *p;
    if (inString) {
      if (c == '"') {
        inString = false;
        ++p;
      } else if (c == '\\' && p + 1 < end) {
        if (IsSurrogateEscape(p, end, 0xD800, 0xDBFF) &&
            IsSurrogateEscape(p + 6, end, 0xDC00, 0xDFFF)) {
          p += 12;
        } else if (IsSurrogateEscape(p, end, 0xD800, 0xDFFF)) {
          std::memcpy(p + 2, "fdd0", 4);
          p += 6;
        } else {
          p += 2;
        }
      } else {
        ++p;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      ++p;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      char* start = p;
      while (p < end && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' ||
                         *p == 'e' || *p == 'E'))
        ++p;
      std::string_view number(start, p - start);
      size_t digits = 0;
      size_t e = number.find_first_of("eE");
      for (size_t i = 0; i < std::min(e, number.size()); ++i)
        if (number[i] >= '0' && number[i] <= '9') ++digits;
      bool bigExponent = false;
      if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] != '-') {
        long long x = 0;
        for (size_t i = e + 1; i < number.size(); ++i)
          if (number[i] >= '0' && number[i] <= '9') x = std::min(x * 10 + (number[i] - '0'), 100000LL);
        bigExponent = x > 280;
      }
      size_t signs = start[0] == '-' ? 1 : 0;
      if ((bigExponent || digits > 280) && number.size() >= signs + 3 && IsJsonNumber(number)) {
        patched.push_back({static_cast<size_t>(start - s.data()), NumberFromText(number)});
        char* q = start + signs;
        *q++ = '0';
        *q++ = '.';
        while (q < p) *q++ = '0';
      }
      continue;
    }
    ++p;
  }
}

void Locate(std::string_view text, size_t offset, ParseFailure& failure) {
  if (offset > text.size()) offset = text.size();
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  int column = 1;
  for (size_t i = lineStart; i < offset; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  failure.line = line;
  failure.column = column;
}

// The reader's 16-byte scans may look up to 15 bytes past the text's final NUL; they
// must find memory of the text there.
std::string Padded(std::string text) {
  text.append(16, '\0');
  return text;
}

bool ReadInto(Arena& arena, char* text, const std::vector<PatchedNumber>& patched, Value& out,
              rapidjson::ParseResult& result, Reading reading = Reading::Iterative) {
  const bool recursive = reading == Reading::Recursive;
  TreeBuilder builder(arena, text, patched, recursive ? kMostRecursiveDepth : std::numeric_limits<size_t>::max());
  rapidjson::Reader reader;
  PaddedStream stream(text);
  result = recursive ? reader.Parse<kReadFlags>(stream, builder)
                     : reader.Parse<kReadFlags | rapidjson::kParseIterativeFlag>(stream, builder);
  if (result.IsError()) return false;
  out = builder.root;
  return true;
}

}  // namespace

double NumberFromText(std::string_view text) {
  // Short integers, the common case, are exact without a general conversion.
  bool minus = !text.empty() && text[0] == '-';
  std::string_view digits = text.substr(minus ? 1 : 0);
  if (!digits.empty() && digits.size() <= 15) {
    uint64_t v = 0;
    bool plain = true;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        plain = false;
        break;
      }
      v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (plain) {
      double d = static_cast<double>(v);
      return minus ? -d : d;
    }
  }
  double d = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), d);
  if (r.ec == std::errc()) return d;
  if (r.ec != std::errc::result_out_of_range) return std::numeric_limits<double>::quiet_NaN();
  // Overflow or underflow: the decimal exponent of the first significant digit decides.
  long long magnitude = 0;
  bool seenNonZero = false;
  bool afterPoint = false;
  size_t i = minus ? 1 : 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    char c = text[i];
    if (c == '.') {
      afterPoint = true;
    } else if (!seenNonZero) {
      if (c != '0') {
        seenNonZero = true;
        if (!afterPoint) magnitude = 1;
      } else if (afterPoint) {
        --magnitude;
      }
    } else if (!afterPoint) {
      magnitude = std::min(magnitude + 1, 1000000000LL);
    }
  }
  if (i < text.size()) {
    bool expMinus = i + 1 < text.size() && text[i + 1] == '-';
    long long x = 0;
    for (size_t k = i + 1; k < text.size(); ++k)
      if (text[k] >= '0' && text[k] <= '9') x = std::min(x * 10 + (text[k] - '0'), 1000000000LL);
    magnitude += expMinus ? -x : x;
  }
  double result = seenNonZero && magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return minus ? -result : result;
}

namespace {

bool ParseGbkJsonOrThrow(Arena& arena, std::string_view gbk, Value& out, ParseFailure* failure) {
  if (std::memchr(gbk.data(), '\0', gbk.size()) != nullptr) {
    if (failure) {
      failure->description = "The text holds a NUL character.";
      std::string utf8 = LocalToUtf8(gbk.substr(0, gbk.find('\0')));
      Locate(utf8, utf8.size(), *failure);
    }
    return false;
  }
  static const std::vector<PatchedNumber> kNone;
  std::string converted = LocalToUtf8(gbk);
  const size_t size = converted.size();
  char* text = arena.Adopt(Padded(std::move(converted)));
  rapidjson::ParseResult result;
  if (ReadInto(arena, text, kNone, out, result, Reading::Recursive)) return true;
  // The reading wrote over the text: the same text again, in the same place.
  std::memcpy(text, LocalToUtf8(gbk).data(), size);
  if (ReadInto(arena, text, kNone, out, result)) return true;

  rapidjson::ParseErrorCode code = result.Code();
  bool patchable = code == rapidjson::kParseErrorStringUnicodeSurrogateInvalid ||
                   code == rapidjson::kParseErrorNumberTooBig;
  if (!patchable && !failure) return false;
  std::string clean = LocalToUtf8(gbk);  // the first reading wrote over its text
  if (patchable) {
    std::vector<PatchedNumber> patched;
    std::string fixed = clean;
    PatchForReader(fixed, patched);
    char* second = arena.Adopt(Padded(std::move(fixed)));
    if (ReadInto(arena, second, patched, out, result)) return true;
    code = result.Code();
  }
  if (failure) {
    failure->description = rapidjson::GetParseError_En(code);
    Locate(clean, result.Offset(), *failure);
  }
  return false;
}

}  // namespace

bool ParseGbkJson(Arena& arena, std::string_view gbk, Value& out, ParseFailure* failure) {
  // An answer too big for the memory at hand fails like any text that does not parse.
  try {
    return ParseGbkJsonOrThrow(arena, gbk, out, failure);
  } catch (const std::bad_alloc&) {
    if (failure) {
      failure->description = "Out of memory.";
      failure->line = failure->column = 0;
    }
    return false;
  }
}

}  // namespace jsontree
