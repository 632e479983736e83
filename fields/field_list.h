#pragma once
// An ordered list of name/value text pairs, taken out as form data, a header block or a
// flat JSON object.
//
// Names need not be unique; a lookup by name compares whole texts byte by byte and the
// first pair wins. Texts are GBK, except pairs added with toUtf8, which hold UTF-8. The
// list owns its texts and hands out copies only. A list belongs to one thread.

#include <string_view>
#include <vector>

#include "common/text_types.h"

class FieldList {
 public:
  FieldList() = default;
  ~FieldList() = default;
  FieldList(const FieldList&) = default;
  FieldList& operator=(const FieldList&) = default;
  FieldList(FieldList&&) noexcept = default;
  FieldList& operator=(FieldList&&) noexcept = default;

  // Appends the pair; with toUtf8 the name and the value are stored as UTF-8.
  void AddField(std::string_view name, std::string_view value, bool toUtf8 = false);
  // Appends every name=value piece of form data, without any percent-decoding: the name
  // is what stands before the first "=", the value what follows the last one.
  void AddFieldsFromQuery(std::string_view text, bool toUtf8 = false);
  // The value of the first pair with that name; empty when there is none.
  Text GetField(std::string_view name) const;
  // Changes the value of the first pair with that name, or appends the pair unconverted.
  void SetField(std::string_view name, std::string_view value);
  // name=value pairs joined by "&"; with encode both are percent-encoded.
  Text FormText(bool encode = false) const;
  // "name: value" lines joined by CR LF, no line break after the last; with encodeValues
  // the values are percent-encoded. A CR or LF inside a name or value becomes a space,
  // so no pair can start a header line of its own.
  Text HeaderText(bool encodeValues = false) const;
  void GetNames(std::vector<Text>& target) const;
  void GetValues(std::vector<Text>& target) const;
  void ClearFields();
  // Removes the first pair with that name, if any.
  void RemoveField(std::string_view name);
  // A flat JSON object with every value as a string. Names and values are escaped as
  // JSON strings (quote, backslash, control characters), so any text gives valid JSON
  // that reads back as the stored texts; bytes of 0x80 and above pass unchanged, except
  // a GBK lead byte without its trail, which is written as the "?" it reads back as.
  Text JsonText() const;

  // The text with a backslash before every double quote.
  static Text EscapeQuotes(std::string_view text);
  // Removes affix once from the end of text and then once from its start; text is
  // updated and the result returned.
  static Text StripAffix(Text& text, std::string_view affix);

 private:
  int IndexOf(std::string_view name) const;

  std::vector<Text> names;
  std::vector<Text> values;
  // Whether each name and value holds UTF-8 rather than GBK, so JSON escaping can tell
  // a backslash from the trail byte of a GBK character.
  std::vector<bool> utf8Names;
  std::vector<bool> utf8Values;
};
