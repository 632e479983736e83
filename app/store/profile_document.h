#pragma once
// The text of a profile (INI) file and the one set of rules it is read and changed by: GBK
// text, CR LF lines, "[section]" lines and "key=value" entries. No files here: see
// profile_file.h for reading and replacing them.
//
// Section and key names match ignoring ASCII letter case (never on the trail byte of a
// double-byte character); names and values are read with spaces and tabs trimmed. Lines that
// are no section and no entry (garbage, comments, a BOM, LF-only ends, bytes that are not
// GBK) stay as they are; entries before the first section belong to none.
//
// A section named more than once (a hand-edited file, two files joined) is one section: its
// entries are those under every header of that name, in file order. Every read, write and
// scan holds this one rule: a read finds the first entry of a key; a write replaces that
// entry, or adds a missing key after the last line of the section's last part; a scan
// visits each entry once, under the section's first spelling.
//
// A CR or LF inside a section name, key or value would split the line or forge a section:
// each one is written, and looked up, as a space.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text_types.h"

// One section: its name as first spelled, and its entries (every part's), in file order.
struct ProfileSection {
  Text name;
  std::vector<std::pair<Text, Text>> entries;  // key, value
};

class ProfileDocument {
 public:
  ProfileDocument() = default;
  explicit ProfileDocument(std::string content) : content_(std::move(content)) {}

  // The text, with every change made to it.
  const std::string& Content() const { return content_; }
  std::string TakeContent() { return std::move(content_); }

  // The value of key in section; the empty text when either is missing.
  Text Value(std::string_view section, std::string_view key) const;

  // What a write does to an entry that is there already.
  enum class Existing { Replace, Keep };
  // Writes key=value into section: in place of the entry that is there (keeping the key's
  // spelling and the line's ending), or as a new entry at the end of the section, or in a
  // new section at the end of the text. With Keep, an entry that is there stays as it was,
  // and the result is false.
  bool Put(std::string_view section, std::string_view key, std::string_view value,
           Existing existing = Existing::Replace);

  // Section names in file order, each once (first spelling).
  std::vector<Text> SectionNames() const;
  // Every section in file order, each once.
  std::vector<ProfileSection> Sections() const;

  using EntryVisit = std::function<void(std::string_view section, std::string_view key,
                                        std::string_view value)>;
  // Calls visit for every entry of every section, in file order.
  void ForEachEntry(const EntryVisit& visit) const;
  // Calls visit(key, value) for every entry of section, in file order.
  void ForEachEntryOf(std::string_view section,
                      const std::function<void(std::string_view key, std::string_view value)>&
                          visit) const;

 private:
  std::string content_;
};

// Whether a section (or key) written as written is the one name finds: the two match once
// each is on one line and trimmed, ignoring ASCII letter case.
bool SameProfileName(std::string_view written, std::string_view name);
