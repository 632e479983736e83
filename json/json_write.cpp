/*
 * Turns values into text without recursion. AppendNumberText gives the ECMAScript number layout
 * and serves both writers, and AppendQuoted escapes strings for JSON. AppendJson walks containers
 * with an explicit stack of frames, each holding the next child to write. AppendTextForm does the
 * same for nested arrays only, flattening them into one comma-joined list.
 */
#include "json/json_write.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace jsontree {

void AppendNumberText(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d > 0 ? "Infinity" : "-Infinity";
    return;
  }
  if (d == 0) {
    out += '0';
    return;
  }
  char buf[40];
  // Whole numbers below 2^53 in magnitude convert to int64 exactly and print as plain digits.
  // Larger ones, such as 1e20, take the general path below.
  if (std::fabs(d) < 9007199254740992.0 && d == std::trunc(d)) {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(d));
    out.append(buf, r.ptr);
    return;
  }
  // Shortest round-trip digits in scientific form, "d.dddde+XX", then laid out the way
  // ECMAScript does.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[24];
  int k = 0;
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') digits[k++] = *p;
    ++p;
  }
  int exponent = 0;
  // from_chars rejects a leading '+', so it is stepped over. "1.5e+00" gives digits "15", k 2 and
  // exponent 0.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
  // n is where the decimal point falls after the first n digits. For 1.5, n is 1, so the second
  // case writes "1.5". For 1e20, k is 1 and n is 21, so the first case writes 1 and twenty zeros.
  int n = exponent + 1;
  if (k <= n && n <= 21) {
    out.append(digits, k);
    out.append(n - k, '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, n);
    out += '.';
    out.append(digits + n, k - n);
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(-n, '0');
    out.append(digits, k);
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, k - 1);
    }
    out += 'e';
    out += n - 1 >= 0 ? '+' : '-';
    auto e = std::to_chars(buf, buf + sizeof buf, std::abs(n - 1));
    out.append(buf, e.ptr);
  }
}

namespace {

bool EscapedCodePoint(unsigned c) {
  return (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
         c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF0 && c <= 0xFFFF);
}

void AppendUnicodeEscape(std::string& out, unsigned c) {
  static const char hex[] = "0123456789abcdef";
  char e[6] = {'\\', 'u', hex[(c >> 12) & 15], hex[(c >> 8) & 15], hex[(c >> 4) & 15],
               hex[c & 15]};
  out.append(e, 6);
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  const unsigned char* run = p;
  while (p < end) {
    unsigned char b = *p;
    // Printable ASCII is not copied here. It lengthens the run that is appended in one piece at
    // the next escape or at the end.
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      ++p;
      continue;
    }
    if (b >= 0x80) {
      // Decode one UTF-8 character; only some ranges are escaped.
      unsigned c = 0;
      int len = 1;
      if (b >= 0xF0) {
        len = 4;  // above U+FFFF: never escaped
      } else if (b >= 0xE0 && end - p >= 3) {
        c = ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        len = 3;
      } else if (b >= 0xC0 && end - p >= 2) {
        c = ((b & 0x1F) << 6) | (p[1] & 0x3F);
        len = 2;
      }
      if (c && EscapedCodePoint(c)) {
        out.append(reinterpret_cast<const char*>(run), p - run);
        AppendUnicodeEscape(out, c);
        p += len;
        run = p;
      } else {
        p += std::min<ptrdiff_t>(len, end - p);
      }
      continue;
    }
    out.append(reinterpret_cast<const char*>(run), p - run);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: AppendUnicodeEscape(out, b); break;
    }
    ++p;
    run = p;
  }
  out.append(reinterpret_cast<const char*>(run), p - run);
  out += '"';
}

bool IsContainer(const Value& v) { return v.kind == Kind::Array || v.kind == Kind::Object; }

void AppendScalarJson(std::string& out, const Value& v) {
  switch (v.kind) {
    // Within AppendJson, undefined reaches this point only as an array element. JSON writes it as
    // null, just as it writes NaN and the infinities.
    case Kind::Null:
    case Kind::Undefined: out += "null"; break;
    case Kind::True: out += "true"; break;
    case Kind::False: out += "false"; break;
    case Kind::Number:
      if (std::isfinite(v.number))
        AppendNumberText(out, v.number);
      else
        out += "null";
      break;
    case Kind::String: AppendQuoted(out, v.Str()); break;
    default: break;
  }
}

}  // namespace

bool AppendJson(std::string& out, const Value& root) {
  if (root.kind == Kind::Undefined) return false;
  struct Frame {
    const Value* v;
    uint32_t next;
    bool wrote;
  };
  std::vector<Frame> stack;
  auto enter = [&](const Value& v) {
    if (IsContainer(v)) {
      out += v.kind == Kind::Array ? '[' : '{';
      stack.push_back({&v, 0, false});
    } else {
      AppendScalarJson(out, v);
    }
  };
  enter(root);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const Value& c = *f.v;
    if (c.kind == Kind::Array) {
      if (f.next == c.size) {
        out += ']';
        stack.pop_back();
        continue;
      }
      if (f.next) out += ',';
      enter(c.elements[f.next++]);  // may grow the stack: `f` is not used after this
    } else {
      while (f.next < c.size && c.members[f.next].value.kind == Kind::Undefined) ++f.next;
      if (f.next == c.size) {
        out += '}';
        stack.pop_back();
        continue;
      }
      // Skipped undefined members leave next past 0 with nothing written yet, so `wrote`, not
      // next, decides the comma.
      if (f.wrote) out += ',';
      f.wrote = true;
      // next is advanced before enter, because enter may push a frame and leave `f` dangling.
      const Member& m = c.members[f.next++];
      AppendQuoted(out, m.Name());
      out += ':';
      enter(m.value);
    }
  }
  return true;
}

void AppendTextForm(std::string& out, const Value& root) {
  auto scalar = [&out](const Value& v) {
    switch (v.kind) {
      case Kind::String: out.append(v.str, v.size); break;
      case Kind::Number: AppendNumberText(out, v.number); break;
      case Kind::True: out += "true"; break;
      case Kind::False: out += "false"; break;
      case Kind::Object: out += "[object Object]"; break;
      default: break;
    }
  };
  if (root.kind != Kind::Array) {
    scalar(root);
    return;
  }
  struct Frame {
    const Value* v;
    uint32_t next;
  };
  std::vector<Frame> stack{{&root, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.v->size) {
      stack.pop_back();
      continue;
    }
    if (f.next) out += ',';
    const Value& e = f.v->elements[f.next++];
    // Nested arrays join the same list: [1,[2,3],null] writes "1,2,3," and [1,[],2] writes "1,,2".
    // The push may move the stack, but `f` is not used after it.
    if (e.kind == Kind::Array)
      stack.push_back({&e, 0});
    else
      scalar(e);
  }
}

}  // namespace jsontree
