#include "app/store/author_archive.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "app/platform/file_system.h"
#include "app/store/collection_database.h"

namespace {

constexpr std::string_view kVideoExtension = ".mp4";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number a key stands for: true when the key is decimal digits only.
bool RecordNumber(std::string_view key, std::int64_t& number) {
  if (key.empty()) return false;
  number = 0;
  for (char c : key) {
    if (!IsDigit(c)) return false;
    // Past the largest number a key just stays there, so no key can overflow it.
    const int digit = c - '0';
    number = number > (kLargestRecordNumber - digit) / 10 ? kLargestRecordNumber
                                                          : number * 10 + digit;
  }
  return true;
}

// The keys whose video is in the folder: names key + "、" + … + ".mp4" of non-empty files.
std::set<Text> KeysWithVideo(const std::vector<FolderEntry>& entries) {
  std::set<Text> keys;
  for (const FolderEntry& entry : entries) {
    const Text& name = entry.name;
    if (!entry.isFile || entry.size <= 0 || name.size() < kVideoExtension.size() ||
        name.compare(name.size() - kVideoExtension.size(), Text::npos, kVideoExtension) != 0) {
      continue;
    }
    size_t digits = 0;
    while (digits < name.size() && IsDigit(name[digits])) ++digits;
    if (digits == 0 || name.compare(digits, kNumberTitleSeparator.size(), kNumberTitleSeparator) != 0) {
      continue;
    }
    keys.insert(name.substr(0, digits));
  }
  return keys;
}

}  // namespace

AuthorArchive ReadAuthorArchive(const CollectionDatabase& database, std::string_view nickname,
                                const Text& authorFolder) {
  AuthorArchive archive;
  std::vector<std::pair<Text, Text>> records;  // key, work id; the numbered ones, in file order
  database.ForEachRecordOf(nickname, [&](std::string_view key, std::string_view workId) {
    std::int64_t number = 0;
    if (!RecordNumber(key, number)) return;
    archive.highestKey = std::max(archive.highestKey, number);
    records.emplace_back(Text(key), Text(workId));
  });

  std::vector<FolderEntry> entries;
  if (authorFolder.empty() || !ListFolder(authorFolder, entries)) return archive;
  const std::set<Text> keysWithVideo = KeysWithVideo(entries);
  // A work recorded more than once (archives of earlier versions) has its video when any
  // of its records has one.
  std::set<Text> worksWithVideo;
  for (const auto& [key, workId] : records) {
    if (keysWithVideo.count(key)) worksWithVideo.insert(workId);
  }
  for (const auto& [key, workId] : records) {
    // An empty id is no work the listing could meet.
    if (workId.empty() || worksWithVideo.count(workId)) continue;
    archive.owed.emplace(workId, key);
  }
  return archive;
}
