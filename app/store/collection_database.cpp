#include "app/store/collection_database.h"

#include <string>

#include "app/platform/file_system.h"
#include "app/store/profile_file.h"
#include "app/store/seen_set.h"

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

bool CollectionDatabase::WriteSaveFolder(std::string_view saveFolder) const {
  return WriteProfileValue(path_, kGlobalSection, kSaveFolderKey, saveFolder);
}

bool CollectionDatabase::WriteWorkRecord(std::string_view nickname, int rowIndex,
                                         std::string_view workId,
                                         std::string_view playUrl) const {
  std::string value;
  value.reserve(workId.size() + 1 + playUrl.size());
  value.append(workId);
  value.push_back(' ');
  value.append(playUrl);
  return WriteProfileValue(path_, nickname, std::to_string(static_cast<long long>(rowIndex) + 1),
                           value);
}

void CollectionDatabase::FillSeenSet(SeenSet& seen) const {
  ForEachProfileEntry(path_, [&](std::string_view section, std::string_view,
                                 std::string_view value) {
    // The global section holds the save folder, not a work. Its name has no ASCII letter,
    // so the case-blind match of the file is plain equality here.
    if (section == kGlobalSection) return;
    seen.Add(value.substr(0, value.find(' ')));
  });
}

std::vector<Text> CollectionDatabase::SectionNames() const { return ListProfileSections(path_); }
