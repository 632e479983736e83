#pragma once
// Profile (INI) files: GBK text, CR LF lines, "[section]" lines and "key=value" entries.
//
// Section and key names match ignoring ASCII letter case (never on the trail byte of a
// double-byte character); names and values are read with spaces and tabs trimmed. A write
// replaces an entry's value in place, appends a missing entry at the end of its section and
// a missing section at the end of the file, creates a missing file, and never removes a
// line: lines it cannot parse (garbage, a BOM, LF-only ends, bytes that are not GBK) stay
// as they were. Each write replaces the file whole and atomically (temporary file in the
// same folder, then rename), under one lock shared by all profile writes of the process.
//
// A CR or LF inside a section name, key or value would split the line or forge a section:
// each one is written, and looked up, as a space.
//
// Paths are GBK texts, turned into UTF-8 file names at the file-system call.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text_types.h"

// The value of key in section; the empty text when the file, section or key is missing.
Text ReadProfileValue(const Text& path, std::string_view section, std::string_view key);

// Writes key=value into section; false when the file could not be replaced (the old file
// is then left as it was).
bool WriteProfileValue(const Text& path, std::string_view section, std::string_view key,
                       std::string_view value);

// Writes key=value into section only when the section holds no key of that name; false
// when it does (the entry stays as it was) or when the file could not be replaced.
bool AddProfileValue(const Text& path, std::string_view section, std::string_view key,
                     std::string_view value);

// Section names in file order, each once (first spelling); empty for a missing file.
std::vector<Text> ListProfileSections(const Text& path);

// Calls visit(section, key, value) for every entry of every section, in file order
// (entries before the first section are skipped). False when the file cannot be read.
bool ForEachProfileEntry(
    const Text& path,
    const std::function<void(std::string_view section, std::string_view key,
                             std::string_view value)>& visit);

// Whether a read or write of section name finds the section written as written: the two
// match once each is on one line and trimmed, ignoring ASCII letter case.
bool SameProfileName(std::string_view written, std::string_view name);

// One section of the file: its name as first spelled, and the entries of every section
// of that name (matched as reads match it), in file order.
struct ProfileSection {
  Text name;
  std::vector<std::pair<Text, Text>> entries;  // key, value
};

// Every section in file order, each once, read in one pass; empty for a missing file.
std::vector<ProfileSection> ReadProfileSections(const Text& path);

// Calls visit(key, value) for every entry of every section that section names (matched as
// reads and writes match it), in file order. False when the file cannot be read.
bool ForEachSectionEntry(
    const Text& path, std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit);
