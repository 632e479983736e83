#include "fields/charset.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <string>

#include "fields/bulk_codecs.h"
#include "fields/unicode_codecs.h"

namespace {

enum class Charset { Utf8, Gbk, Other };

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return fold(x) == fold(y);
  });
}

Charset Classify(std::string_view name) {
  for (std::string_view utf8 : {"UTF-8", "UTF8"})
    if (EqualsIgnoringAsciiCase(name, utf8)) return Charset::Utf8;
  for (std::string_view gbk : {"GBK", "CP936", "GB2312", "936", "MS936", "WINDOWS-936"})
    if (EqualsIgnoringAsciiCase(name, gbk)) return Charset::Gbk;
  return Charset::Other;
}

class IconvHandle {
 public:
  IconvHandle(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~IconvHandle() {
    if (ok()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool ok() const { return cd_ != iconv_t(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

char32_t ReadUtf32Le(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<char32_t>(u[3]) << 24);
}

// Decodes bytes of a character set iconv knows, one bad byte at a time becoming U+FFFD.
// Returns false when iconv does not know the character set.
template <class Emit>
bool DecodeWithIconv(std::string_view in, const std::string& charset, Emit&& emit) {
  IconvHandle cd("UTF-32LE", charset);
  if (!cd.ok()) return false;
  char buffer[16384];
  char* inp = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  bool flushed = false;
  while (!flushed) {
    char* outp = buffer;
    size_t outLeft = sizeof buffer;
    int error = 0;
    if (inLeft > 0) {
      if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) error = errno;
    } else {
      // The end of a stateful encoding may still hold a character.
      if (iconv(cd.get(), nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1)) error = errno;
      flushed = error != E2BIG;
    }
    for (const char* p = buffer; p + 4 <= outp; p += 4)
      if (!emit(ReadUtf32Le(p))) return true;
    if ((error == EILSEQ || error == EINVAL) && inLeft > 0) {
      // A bad or cut-off sequence: one replacement character, then on past one byte.
      if (!emit(kReplacementChar)) return true;
      ++inp;
      --inLeft;
    } else if (error != 0 && error != E2BIG) {
      return true;
    }
  }
  return true;
}

// Writes code points in a character set iconv knows; a character the set lacks becomes
// "?" in that set. Returns false when iconv does not know the character set.
bool EncodeWithIconv(std::u32string_view units, const std::string& charset, Bytes& out) {
  IconvHandle cd(charset, "UTF-32LE");
  if (!cd.ok()) return false;
  std::string in;
  in.reserve(units.size() * 4);
  for (char32_t c : units)
    for (int shift = 0; shift < 32; shift += 8) in.push_back(static_cast<char>(c >> shift));
  static const char kQuestionMark[4] = {'?', 0, 0, 0};

  out.resize(std::max<size_t>(64, units.size() * 2));
  size_t written = 0;
  char* inp = in.data();
  size_t inLeft = in.size();
  for (bool flushed = false; !flushed;) {
    if (out.size() - written < 32) out.resize(out.size() * 2);
    char* outp = reinterpret_cast<char*>(out.data()) + written;
    size_t outLeft = out.size() - written;
    int error = 0;
    if (inLeft > 0) {
      if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) error = errno;
    } else {
      if (iconv(cd.get(), nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1)) error = errno;
      flushed = error != E2BIG;
    }
    written = static_cast<size_t>(outp - reinterpret_cast<char*>(out.data()));
    if (error == EILSEQ || error == EINVAL) {
      // iconv stops at a character the target lacks: write "?" and step over it.
      if (out.size() - written < 32) out.resize(out.size() * 2);
      char* q = const_cast<char*>(kQuestionMark);
      size_t qLeft = sizeof kQuestionMark;
      outp = reinterpret_cast<char*>(out.data()) + written;
      outLeft = out.size() - written;
      iconv(cd.get(), &q, &qLeft, &outp, &outLeft);
      written = static_cast<size_t>(outp - reinterpret_cast<char*>(out.data()));
      const size_t skip = std::min<size_t>(4, inLeft);
      inp += skip;
      inLeft -= skip;
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  out.resize(written);
  return true;
}

std::string_view WithoutByteOrderMark(std::string_view utf8) {
  return utf8.starts_with("\xEF\xBB\xBF") ? utf8.substr(3) : utf8;
}

// The bytes before the first NUL byte: in UTF-8 and in GBK a zero byte is always the NUL
// character, never part of another.
std::string_view BeforeNul(std::string_view in) { return in.substr(0, in.find('\0')); }

}  // namespace

Bytes ConvertCharset(const Bytes& input, std::string_view fromCharset, std::string_view toCharset,
                     std::optional<int32_t> startOffset) {
  if (fromCharset.empty()) fromCharset = "UTF-8";
  if (toCharset.empty()) toCharset = "GBK";
  const std::string_view in(reinterpret_cast<const char*>(input.data()), input.size());
  const Charset from = Classify(fromCharset);
  const Charset to = Classify(toCharset);

  Bytes out;
  // The common cases, between UTF-8 and GBK, in one pass without intermediate buffers.
  if (from == Charset::Utf8 && to == Charset::Gbk) {
    bulk::AppendUtf8AsGbk(BeforeNul(WithoutByteOrderMark(in)), out);
  } else if (from == Charset::Gbk && to == Charset::Utf8) {
    bulk::AppendGbkAsUtf8(BeforeNul(in), out);
  } else {
    // Decode, keeping only what the local code page holds, up to the first NUL.
    std::u32string text;
    auto keep = [&](char32_t cp) {
      if (cp == 0) return false;
      text.push_back(GbkHas(cp) ? cp : U'?');
      return true;
    };
    switch (from) {
      case Charset::Utf8:
        DecodeUtf8(WithoutByteOrderMark(in), keep);
        break;
      case Charset::Gbk:
        DecodeGbk(in, keep);
        break;
      case Charset::Other:
        if (!DecodeWithIconv(in, std::string(fromCharset), keep)) return {};
        break;
    }
    switch (to) {
      case Charset::Utf8:
        for (char32_t cp : text) EncodeUtf8(cp, out);
        break;
      case Charset::Gbk:
        for (char32_t cp : text) EncodeGbk(cp, out);  // all of them are in GBK by now
        break;
      case Charset::Other:
        if (!EncodeWithIconv(text, std::string(toCharset), out)) return {};
        break;
    }
  }

  if (startOffset) {
    const size_t skip = std::min<size_t>(static_cast<size_t>(std::max(*startOffset, 0)), out.size());
    out.erase(out.begin(), out.begin() + static_cast<ptrdiff_t>(skip));
  }
  return out;
}
