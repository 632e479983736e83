#include "app/store/author_archive.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "app/platform/file_system.h"
#include "app/platform/picture_type.h"
#include "app/store/collection_database.h"

namespace {

constexpr std::string_view kVideoExtension = ".mp4";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name without its extension ext (with its dot), and without the "_<digits>" that ends
// what is left: what the parts of one image post share. Empty when the name has no such end.
std::string_view PostStem(std::string_view name, std::string_view ext) {
  if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext) return {};
  std::string_view base = name.substr(0, name.size() - ext.size());
  size_t digits = 0;
  while (digits < base.size() && IsDigit(base[base.size() - 1 - digits])) ++digits;
  if (digits == 0 || digits == base.size() || base[base.size() - 1 - digits] != '_') return {};
  return base.substr(0, base.size() - digits - 1);
}

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

// The keys whose video is in the folder: names key + "、" + … + ".mp4" of non-empty files,
// other than a live photo's moving part beside a picture of its post.
std::set<Text> KeysWithVideo(const std::vector<FolderEntry>& entries) {
  std::set<std::string_view> postStems;  // "<key>、<title>" of every picture
  for (const FolderEntry& entry : entries) {
    if (!entry.isFile || entry.size <= 0) continue;
    for (PictureType type : kPictureTypes) {
      const std::string ext = "." + std::string(PictureExtension(type));
      const std::string_view stem = PostStem(entry.name, ext);
      if (!stem.empty()) postStems.insert(stem);
    }
  }
  std::set<Text> keys;
  for (const FolderEntry& entry : entries) {
    const Text& name = entry.name;
    if (!entry.isFile || entry.size <= 0 || !EndsWith(name, kVideoExtension) ||
        postStems.count(PostStem(name, kVideoExtension))) {
      continue;
    }
    Text key = KeyOfFileName(name);
    if (!key.empty()) keys.insert(std::move(key));
  }
  return keys;
}

}  // namespace

Text KeyOfFileName(std::string_view name) {
  size_t digits = 0;
  while (digits < name.size() && IsDigit(name[digits])) ++digits;
  if (digits == 0 || name.substr(digits, kNumberTitleSeparator.size()) != kNumberTitleSeparator) {
    return Text();
  }
  return Text(name.substr(0, digits));
}

bool PartialSpent(const PartialDownload& partial, const std::set<Text>& recordKeys,
                  bool recordsRead) {
  if (partial.file.empty()) return false;
  if (partial.fileSize > 0) return true;
  return recordsRead && recordKeys.count(KeyOfFileName(partial.file)) == 0;
}

std::optional<std::int64_t> RecordKeyNumber(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::int64_t number = 0;
  for (char c : key) {
    if (!IsDigit(c)) return std::nullopt;
    // Past the largest number a key just stays there, so no key can overflow it.
    const int digit = c - '0';
    number = number > (kLargestRecordNumber - digit) / 10 ? kLargestRecordNumber
                                                          : number * 10 + digit;
  }
  return number;
}

AuthorArchive ReadAuthorArchive(const CollectionDatabase& database, std::string_view nickname,
                                const Text& authorFolder) {
  AuthorArchive archive;
  std::vector<std::pair<Text, Text>> records;  // key, work id; the numbered ones, in file order
  database.ForEachRecordOf(nickname, [&](std::string_view key, std::string_view workId) {
    const std::optional<std::int64_t> number = RecordKeyNumber(key);
    if (!number) return;
    archive.highestKey = std::max(archive.highestKey, *number);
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
    if (workId.empty()) continue;
    archive.recorded.emplace(workId, key);
    if (!worksWithVideo.count(workId)) archive.owed.emplace(workId, key);
  }
  return archive;
}
