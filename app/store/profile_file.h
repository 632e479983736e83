#pragma once
// Profile (INI) files on disk: the text and rules of profile_document.h, read whole and
// replaced whole.
//
// A write reads the file, changes its document and replaces the file atomically (temporary
// file in the same folder, then rename), under one lock shared by all profile writes of the
// process: a write that fails (a full disk, no permission, a folder in the file's place)
// leaves the file as it was, never a part of it. A missing file is created; one that
// exists but cannot be read is left alone. A read of a missing or unreadable file finds an
// empty document.
//
// Paths are GBK texts, turned into UTF-8 file names at the file-system call.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/platform/file_system.h"
#include "app/store/profile_document.h"
#include "common/text_types.h"

// The file's document as it is now, read in one read.
ProfileDocument ReadProfileDocument(const Text& path);

// The value of key in section; the empty text when the file, section or key is missing.
Text ReadProfileValue(const Text& path, std::string_view section, std::string_view key);

// Writes key=value into section.
WriteResult WriteProfileValue(const Text& path, std::string_view section, std::string_view key,
                              std::string_view value);

// Writes every key=value of entries into section, in one write of the file: all of them,
// or none when the file could not be replaced.
WriteResult WriteProfileValues(const Text& path, std::string_view section,
                               const std::vector<std::pair<Text, Text>>& entries);

// Writes key=value into section only when the section holds no key of that name; Taken
// when it does (the entry stays as it was). In the same write, and before it, each entry of
// first whose key the section lacks is written too (none when the result is Taken).
WriteResult AddProfileValue(const Text& path, std::string_view section, std::string_view key,
                            std::string_view value,
                            const std::vector<std::pair<Text, Text>>& first = {});

// Section names in file order, each once (first spelling); empty for a missing file.
std::vector<Text> ListProfileSections(const Text& path);

// Every section in file order, each once, read in one pass; empty for a missing file.
std::vector<ProfileSection> ReadProfileSections(const Text& path);

// Calls visit(section, key, value) for every entry of every section, in file order, the
// section under its first spelling. False when the file cannot be read.
bool ForEachProfileEntry(const Text& path, const ProfileDocument::EntryVisit& visit);

// Calls visit(key, value) for every entry of section, in file order. False when the file
// cannot be read.
bool ForEachSectionEntry(
    const Text& path, std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit);
