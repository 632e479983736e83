/*
 * Keeps four parallel vectors with one entry per pair at the same index: the name, the value, and
 * whether each one holds UTF-8 or GBK. Adding appends to all four and removal erases from all four
 * at that index, so they stay aligned. Lookups scan the names in order, so the first match wins.
 * The builders walk the pairs in order: form text joins pairs with "&", header text joins them
 * with CR LF after turning line breaks into spaces, and JSON text escapes each text by its own
 * flag.
 */
#include "fields/field_list.h"

#include "fields/code_page.h"
#include "fields/gbk_table.h"
#include "fields/replace_several.h"
#include "fields/url_encode.h"
#include "http/text_cutting.h"

namespace {

// Works on a copy and swaps each CR or LF for one space, so the length stays the same: "a\r\nb"
// becomes "a  b".
Text WithoutLineBreaks(std::string_view text) {
  Text out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

void AppendJsonString(Text& out, std::string_view text, bool utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // In GBK a backslash byte may be the second half of a character: keep pairs whole.
    if (!utf8 && IsGbkLead(c) && i + 1 < text.size() &&
        IsGbkTrail(static_cast<unsigned char>(text[i + 1]))) {
      out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    // A lead byte without its trail would take the next byte written as one, and that may
    // be the backslash of an escape: it is written as the "?" it reads back as anyway.
    if (!utf8 && IsGbkLead(c)) {
      out += '?';
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

}  // namespace

void FieldList::AddField(std::string_view name, std::string_view value, bool toUtf8) {
  // Name and value share one flag when added; only SetField later gives them different flags.
  names.push_back(toUtf8 ? GbkToUtf8(name) : Text(name));
  values.push_back(toUtf8 ? GbkToUtf8(value) : Text(value));
  utf8Names.push_back(toUtf8);
  utf8Values.push_back(toUtf8);
}

void FieldList::AddFieldsFromQuery(std::string_view text, bool toUtf8) {
  size_t from = 0;
  // A trailing "&" adds no pair, because from then equals the size and the loop ends; an empty
  // piece between two "&" is still passed to AddField.
  while (from < text.size()) {
    const size_t amp = text.find('&', from);
    const std::string_view piece =
        text.substr(from, amp == std::string_view::npos ? std::string_view::npos : amp - from);
    AddField(TextLeftOf(piece, "="), TextRightOf(piece, "="), toUtf8);
    if (amp == std::string_view::npos) break;
    from = amp + 1;
  }
}

int FieldList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

Text FieldList::GetField(std::string_view name) const {
  const int i = IndexOf(name);
  // A missing name and a present empty value both give an empty text.
  return i < 0 ? Text() : values[i];
}

void FieldList::SetField(std::string_view name, std::string_view value) {
  const int i = IndexOf(name);
  if (i < 0) {
    AddField(name, value);
    return;
  }
  values[i] = Text(value);
  // The new value is stored as given, so it is marked GBK even when the pair was added with
  // toUtf8; the name keeps its own flag.
  utf8Values[i] = false;
}

Text FieldList::FormText(bool encode) const {
  Text out;
  for (size_t i = 0; i < names.size(); ++i) {
    out += encode ? UrlEncode(names[i], true) : names[i];
    out += '=';
    out += encode ? UrlEncode(values[i], true) : values[i];
    out += '&';
  }
  // Drops the "&" after the last pair; an empty list gives an empty text.
  if (!out.empty()) out.pop_back();
  return out;
}

Text FieldList::HeaderText(bool encodeValues) const {
  Text out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += WithoutLineBreaks(names[i]);
    out += ": ";
    // Percent-encoded values cannot hold CR or LF because those bytes become %0D and %0A, so only
    // unencoded values need their line breaks replaced.
    out += encodeValues ? UrlEncode(values[i], true) : WithoutLineBreaks(values[i]);
  }
  return out;
}

void FieldList::GetNames(std::vector<Text>& target) const { target = names; }

void FieldList::GetValues(std::vector<Text>& target) const { target = values; }

void FieldList::ClearFields() {
  names.clear();
  values.clear();
  utf8Names.clear();
  utf8Values.clear();
}

void FieldList::RemoveField(std::string_view name) {
  const int i = IndexOf(name);
  if (i < 0) return;
  // All four vectors are erased at the same index so their entries stay aligned.
  names.erase(names.begin() + i);
  values.erase(values.begin() + i);
  utf8Names.erase(utf8Names.begin() + i);
  utf8Values.erase(utf8Values.begin() + i);
}

Text FieldList::JsonText() const {
  Text out = "{";
  for (size_t i = 0; i < names.size(); ++i) {
    out += '"';
    AppendJsonString(out, names[i], utf8Names[i]);
    out += "\":\"";
    AppendJsonString(out, values[i], utf8Values[i]);
    out += "\",";
  }
  // Only the trailing comma can go, since out starts with "{". StripAffix changes out in place,
  // and its returned copy is not used. An empty list gives "{}".
  StripAffix(out, ",");
  out += '}';
  return out;
}

Text FieldList::EscapeQuotes(std::string_view text) {
  // A quote byte is below 0x40, so it can never be a GBK trail byte; existing backslashes are left
  // as they are.
  return ReplaceSeveral(text, "\"", "\\\"");
}

Text FieldList::StripAffix(Text& text, std::string_view affix) {
  if (!affix.empty()) {
    // The end is stripped first, then the start: for the text "," with affix ",", the end strip
    // removes the comma and nothing is left to strip at the start.
    if (text.ends_with(affix)) text.erase(text.size() - affix.size());
    if (text.starts_with(affix)) text.erase(0, affix.size());
  }
  return text;
}
