#include "app/store/author_sections.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "app/store/author_archive.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

std::vector<AuthorSection> ReadAuthorSections(const CollectionDatabase& database) {
  std::vector<AuthorSection> authors;
  for (const ProfileSection& section : ReadProfileSections(database.Path())) {
    if (SameProfileName(section.name, kGlobalSection)) continue;
    AuthorSection author{section.name, false, {}, {}};
    bool leftOutRead = false;
    bool sourceRead = false;
    std::vector<std::pair<std::int64_t, Text>> records;  // number, work id
    for (const auto& [key, value] : section.entries) {
      if (SameProfileName(key, kNoUpdateKey)) {
        // The first one written counts, as a read of the key finds it.
        if (!leftOutRead) author.leftOut = value == "1";
        leftOutRead = true;
        continue;
      }
      if (SameProfileName(key, kSourceKey)) {
        if (!sourceRead) author.source = value;
        sourceRead = true;
        continue;
      }
      const std::optional<std::int64_t> number = RecordKeyNumber(key);
      const Text workId = value.substr(0, value.find(' '));
      if (number && !workId.empty()) records.emplace_back(*number, workId);
    }
    // The highest key first; of equal keys, the one written first, as a read finds it.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::set<Text> listed;
    for (auto& [number, workId] : records) {
      if (listed.insert(workId).second) author.workIds.push_back(std::move(workId));
    }
    authors.push_back(std::move(author));
  }
  return authors;
}
