// Form data and single pairs from the input: one field per "&" piece; the header text
// holds CR and LF only as the breaks between its lines; the encoded form text has one "&"
// per pair boundary and one "=" per pair; the JSON text of GBK pairs always parses and
// reads back the names and values.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fields/field_list.h"
#include "json/json_document.h"

namespace {

size_t Count(std::string_view text, std::string_view piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++n;
  }
  return n;
}

// ASCII without NUL: texts never hold a NUL, and a document hands out texts cut at one.
bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void CheckHeaderText(const Text& header, size_t fields) {
  if (Count(header, "\r\n") != (fields == 0 ? 0 : fields - 1)) std::abort();
  const size_t breaks = Count(header, "\r\n");
  if (Count(header, "\r") != breaks || Count(header, "\n") != breaks) std::abort();
}

// What a JavaScript object built from the pairs in order holds: a repeated name keeps its
// first place and takes its last value.
void ObjectOf(const std::vector<Text>& names, const std::vector<Text>& values,
              std::vector<Text>& keys, std::vector<Text>& kept) {
  for (size_t i = 0; i < names.size(); ++i) {
    size_t k = 0;
    while (k < keys.size() && keys[k] != names[i]) ++k;
    if (k == keys.size()) {
      keys.push_back(names[i]);
      kept.push_back(values[i]);
    } else {
      kept[k] = values[i];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool toUtf8 = data[0] & 1;
  // query|name|value: the pair is added as it is, so it may hold "&", "=" or line breaks.
  const size_t a = all.find('|');
  const size_t b = a == std::string_view::npos ? a : all.find('|', a + 1);
  const std::string_view query = all.substr(0, a);

  FieldList list;
  list.AddFieldsFromQuery(query, toUtf8);
  size_t pieces = query.empty() ? 0 : Count(query, "&") + (query.ends_with('&') ? 0 : 1);
  std::vector<Text> names;
  list.GetNames(names);
  if (names.size() != pieces) std::abort();
  if (a != std::string_view::npos) {
    const std::string_view value = b == std::string_view::npos ? "" : all.substr(b + 1);
    list.AddField(all.substr(a + 1, b - a - 1), value, toUtf8);
    ++pieces;
  }

  CheckHeaderText(list.HeaderText(false), pieces);
  CheckHeaderText(list.HeaderText(true), pieces);
  const Text form = list.FormText(true);
  if (Count(form, "&") != (pieces == 0 ? 0 : pieces - 1) || Count(form, "=") != pieces) {
    std::abort();
  }
  list.FormText(false);

  if (toUtf8) return 0;
  JsonDocument doc;
  if (!doc.Parse(list.JsonText())) std::abort();
  std::vector<Text> values;
  list.GetNames(names);
  list.GetValues(values);
  bool ascii = true;
  for (size_t i = 0; i < names.size(); ++i) {
    ascii = ascii && IsPlainAscii(names[i]) && IsPlainAscii(values[i]);
  }
  if (!ascii) return 0;
  std::vector<Text> keys, kept;
  ObjectOf(names, values, keys, kept);
  std::vector<Text> memberNames, memberValues;
  doc.GetMemberNames(memberNames);
  if (memberNames != keys) std::abort();
  doc.GetAllValues(memberValues);
  // GetAllValues loses an empty last value.
  if (!kept.empty() && kept.back().empty()) kept.pop_back();
  if (memberValues != kept) std::abort();
  return 0;
}
