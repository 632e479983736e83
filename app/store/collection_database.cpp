#include "app/store/collection_database.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/file_system.h"
#include "app/store/profile_file.h"
#include "app/store/seen_set.h"

namespace {

// A record's value is the work id, a space and the play URL.
std::string_view WorkIdOf(std::string_view value) { return value.substr(0, value.find(' ')); }

}  // namespace

CollectionDatabase::CollectionDatabase(Text path) : path_(std::move(path)) {}

Text CollectionDatabase::PathIn(std::string_view programDirectory) {
  Text path(programDirectory);
  path += '/';
  path += kDatabaseFileName;
  return path;
}

bool CollectionDatabase::Exists() const { return PathExists(path_); }

Text CollectionDatabase::ReadSaveFolder() const {
  return ReadProfileValue(path_, kGlobalSection, kSaveFolderKey);
}

WriteResult CollectionDatabase::WriteSaveFolder(std::string_view saveFolder) const {
  return WriteProfileValue(path_, kGlobalSection, kSaveFolderKey, saveFolder);
}

WriteResult CollectionDatabase::AddWorkRecord(std::string_view nickname, std::int64_t number,
                                              std::string_view workId, std::string_view playUrl,
                                              std::string_view source) const {
  std::string value;
  value.reserve(workId.size() + 1 + playUrl.size());
  value.append(workId);
  value.push_back(' ');
  value.append(playUrl);
  std::vector<std::pair<Text, Text>> first;
  if (!source.empty()) first.emplace_back(Text(kSourceKey), Text(source));
  return AddProfileValue(path_, nickname, std::to_string(number), value, first);
}

bool CollectionDatabase::ForEachRecordOf(
    std::string_view nickname,
    const std::function<void(std::string_view key, std::string_view workId)>& visit) const {
  return ForEachSectionEntry(path_, nickname, [&](std::string_view key, std::string_view value) {
    visit(key, WorkIdOf(value));
  });
}

void CollectionDatabase::FillSeenSet(SeenSet& seen) const {
  // One read, two scans: first which sections are lists (they hold "来源" and keep their
  // own works), then the works of every other section. A scan visits a section's entries
  // one after another under one spelling, so each section is judged once.
  const ProfileDocument document = ReadProfileDocument(path_);
  std::vector<Text> lists;
  document.ForEachEntry([&](std::string_view section, std::string_view key, std::string_view) {
    if (SameProfileName(key, kSourceKey) && (lists.empty() || lists.back() != section)) {
      lists.emplace_back(section);
    }
  });
  std::string_view judged;
  bool counted = false;
  document.ForEachEntry([&](std::string_view section, std::string_view, std::string_view value) {
    if (section != judged || judged.empty()) {
      judged = section;
      // The global section holds the save folder, not a work.
      counted = !SameProfileName(section, kGlobalSection) &&
                std::find(lists.begin(), lists.end(), section) == lists.end();
    }
    if (counted) seen.Add(WorkIdOf(value));
  });
}

std::vector<Text> CollectionDatabase::SectionNames() const { return ListProfileSections(path_); }
