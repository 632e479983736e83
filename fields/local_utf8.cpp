/*
 * Each wrapper starts from an empty string and lets the bulk codecs append the whole converted
 * text.
 */
#include "fields/local_utf8.h"

#include "fields/bulk_codecs.h"

std::string LocalToUtf8(std::string_view gbk) {
  std::string out;
  bulk::AppendGbkAsUtf8(gbk, out);
  return out;
}

std::string Utf8ToLocal(std::string_view utf8) {
  std::string out;
  bulk::AppendUtf8AsGbk(utf8, out);
  return out;
}
