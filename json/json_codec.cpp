#include "json/json_codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One converter per thread and direction, opened on first use and closed when the
// thread ends. Runs of plain ASCII never reach iconv: answers are mostly ASCII.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in..in+n into out (which has room enough). On a character that cannot be
  // converted, writes "?" and steps over what skip() says that character takes.
  // Converts one character alone; empty when it does not convert.
  std::string One(const char* in, size_t n) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* src = const_cast<char*>(in);
    char* dst = buf;
    size_t srcLeft = n, dstLeft = sizeof buf;
    if (!ok() || iconv(handle_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) ||
        srcLeft != 0)
      return {};
    return std::string(buf, dst);
  }

  template <typename Skip, typename Fallback>
  void Run(const char* in, size_t n, std::string& out, Skip skip, Fallback fallback) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t srcLeft = n;
    while (srcLeft > 0) {
      size_t oldSize = out.size();
      size_t room = srcLeft * 2 + 8;
      out.resize(oldSize + room);
      char* dst = out.data() + oldSize;
      size_t dstLeft = room;
      size_t r = iconv(handle_, &src, &srcLeft, &dst, &dstLeft);
      out.resize(out.size() - dstLeft);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: one character that does not convert.
      size_t step = skip(reinterpret_cast<const unsigned char*>(src), srcLeft);
      std::string other = fallback(src, step);
      out.append(other.empty() ? std::string("?") : other);
      src += step;
      srcLeft -= step;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  iconv_t handle_;
};

Converter& FromGbk() {
  thread_local Converter c("UTF-8", "CP936");
  return c;
}

Converter& ToGbk() {
  thread_local Converter c("CP936", "UTF-8");
  return c;
}

// glibc's CP936 lacks the user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0) that the
// platform code page maps to the private use area; GB18030 has the same mapping.
Converter& FromGb18030() {
  thread_local Converter c("UTF-8", "GB18030");
  return c;
}

Converter& ToGb18030() {
  thread_local Converter c("GB18030", "UTF-8");
  return c;
}

std::string UserDefinedFromGbk(const char* p, size_t n) {
  if (n != 2) return {};
  return FromGb18030().One(p, n);
}

std::string UserDefinedToGbk(const char* p, size_t n) {
  // Only U+E000-U+F8FF, three UTF-8 bytes EE xx xx or EF 80-A3 xx.
  unsigned char b = static_cast<unsigned char>(p[0]);
  if (n != 3 || (b != 0xEE && !(b == 0xEF && static_cast<unsigned char>(p[1]) <= 0xA3))) return {};
  std::string g = ToGb18030().One(p, n);
  return g.size() == 2 ? g : std::string();
}

size_t NextNonAscii(const char* s, size_t from, size_t n) {
  while (from + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, s + from, 8);
    if (w & 0x8080808080808080ULL) break;
    from += 8;
  }
  while (from < n && static_cast<unsigned char>(s[from]) < 0x80) ++from;
  return from;
}

// A lead byte takes its trail with it only when that is a trail byte: a broken character
// never swallows the quote or bracket after it.
size_t SkipGbk(const unsigned char* p, size_t left) {
  return (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2 && p[1] >= 0x40 && p[1] <= 0xFE &&
          p[1] != 0x7F)
             ? 2
             : 1;
}

size_t SkipUtf8(const unsigned char* p, size_t left) {
  size_t want = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 1;
  size_t step = 1;
  while (step < want && step < left && (p[step] & 0xC0) == 0x80) ++step;
  return step;
}

// Copies ASCII runs directly and hands every non-ASCII run to the converter.
template <typename Skip, typename Fallback>
std::string Convert(std::string_view in, Converter& conv, Skip skip, Fallback fallback,
                    size_t reserve) {
  std::string out;
  size_t n = in.size();
  size_t first = NextNonAscii(in.data(), 0, n);
  if (first == n) return std::string(in);
  out.reserve(reserve);
  size_t pos = 0;
  while (pos < n) {
    size_t run = NextNonAscii(in.data(), pos, n);
    out.append(in.data() + pos, run - pos);
    pos = run;
    if (pos == n) break;
    size_t end = pos;
    // A run of non-ASCII characters; an ASCII byte may be a GBK trail byte, so the run
    // is extended by whole characters.
    while (end < n && static_cast<unsigned char>(in[end]) >= 0x80) {
      size_t step = skip(reinterpret_cast<const unsigned char*>(in.data() + end), n - end);
      end += step;
    }
    if (!conv.ok()) {
      for (size_t i = pos; i < end;) {
        out.push_back('?');
        i += skip(reinterpret_cast<const unsigned char*>(in.data() + i), end - i);
      }
    } else {
      conv.Run(in.data() + pos, end - pos, out, skip, fallback);
    }
    pos = end;
  }
  return out;
}

}  // namespace

std::string JsonUtf8FromGbk(std::string_view gbk) {
  return Convert(gbk, FromGbk(), SkipGbk, UserDefinedFromGbk, gbk.size() + gbk.size() / 2 + 16);
}

std::string JsonGbkFromUtf8(std::string_view utf8) {
  return Convert(utf8, ToGbk(), SkipUtf8, UserDefinedToGbk, utf8.size() + 16);
}
