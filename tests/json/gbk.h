#pragma once
// Test inputs are written in UTF-8 source; the document speaks GBK.

#include <iconv.h>

#include <string>
#include <string_view>

inline std::string Gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "<not GBK>";
  out.resize(out.size() - dstLeft);
  return out;
}
