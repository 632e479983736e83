#include "app/store/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace {

// One lock for every profile write of the process: each write is a whole
// read-modify-replace of the file and must not interleave with another.
std::mutex& ProfileLock() {
  static std::mutex lock;
  return lock;
}

// The text of the file as the last write left it. A record write reads the whole database
// just to add one line; while nobody else has touched the file since, the text in memory
// is the file, and the read is skipped. Guarded by ProfileLock.
struct LastWritten {
  Text path;
  FileStamp stamp;
  std::string content;
};

LastWritten& Cache() {
  static LastWritten cache;
  return cache;
}

// Whether the file still is the cached text: same stamp, and the same bytes at both ends
// (which also catches a rewrite of the same size within one tick of the file clock).
bool CacheHolds(const LastWritten& cache, const Text& path, const FileStamp& stamp) {
  if (cache.path != path || !(cache.stamp == stamp)) return false;
  const std::string& text = cache.content;
  constexpr size_t kEnd = 4096;
  std::string part;
  size_t head = std::min(kEnd, text.size());
  if (!ReadFilePart(path, 0, head, part) || part.compare(0, head, text, 0, head) != 0) {
    return false;
  }
  size_t tail = std::min(kEnd, text.size());
  size_t from = text.size() - tail;
  return ReadFilePart(path, static_cast<std::int64_t>(from), tail, part) &&
         part.compare(0, tail, text, from, tail) == 0 && part.size() == tail;
}

// Reads the file's text into content, from the cache when it still holds it. A missing file
// reads as empty; one that is there but cannot be read gives why.
WriteResult ReadForChange(const Text& path, std::string& content, FileStamp& stamp) {
  LastWritten& cache = Cache();
  const bool exists = StampOf(path, stamp);
  if (exists && CacheHolds(cache, path, stamp)) {
    content.swap(cache.content);
  } else if (!ReadWholeFile(path, content)) {
    const int error = errno;
    if (exists || PathExists(path)) return {WriteErrorOf(error)};
    content.clear();
  }
  cache.path.clear();
  cache.content.clear();
  return {};
}

// Changes the file's document and replaces the file with it, under the lock. change returns
// false to leave the file as it is (Taken).
WriteResult ChangeProfile(const Text& path, const std::function<bool(ProfileDocument&)>& change) {
  if (path.empty()) return {WriteError::Other};
  std::lock_guard lock(ProfileLock());
  std::string content;
  FileStamp stamp;
  if (const WriteResult read = ReadForChange(path, content, stamp); !read) return read;
  ProfileDocument document(std::move(content));
  // The text read is not put back into the cache: a kept entry costs the next write a read.
  if (!change(document)) return {WriteError::Taken};
  content = document.TakeContent();
  const WriteResult written = WriteWholeFile(path, std::string_view(content), stamp);
  if (!written) return written;
  LastWritten& cache = Cache();
  cache.path = path;
  cache.stamp = stamp;
  cache.content.swap(content);
  return written;
}

}  // namespace

ProfileDocument ReadProfileDocument(const Text& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) content.clear();
  return ProfileDocument(std::move(content));
}

Text ReadProfileValue(const Text& path, std::string_view section, std::string_view key) {
  return ReadProfileDocument(path).Value(section, key);
}

WriteResult WriteProfileValue(const Text& path, std::string_view section, std::string_view key,
                              std::string_view value) {
  return ChangeProfile(path, [&](ProfileDocument& document) {
    return document.Put(section, key, value);
  });
}

WriteResult WriteProfileValues(const Text& path, std::string_view section,
                               const std::vector<std::pair<Text, Text>>& entries) {
  return ChangeProfile(path, [&](ProfileDocument& document) {
    for (const auto& [key, value] : entries) document.Put(section, key, value);
    return true;
  });
}

WriteResult AddProfileValue(const Text& path, std::string_view section, std::string_view key,
                            std::string_view value,
                            const std::vector<std::pair<Text, Text>>& first) {
  return ChangeProfile(path, [&](ProfileDocument& document) {
    // A key that is taken leaves the file as it is: nothing of first goes in without it.
    // Only a section still missing some of first (its first record) needs the trial on a
    // copy; after that, first's entries stay as they are anyway.
    const bool firstHeld = std::all_of(first.begin(), first.end(), [&](const auto& entry) {
      return !document.Value(section, entry.first).empty();
    });
    if (!firstHeld && !ProfileDocument(document.Content()).Put(section, key, value,
                                                               ProfileDocument::Existing::Keep)) {
      return false;
    }
    for (const auto& [firstKey, firstValue] : first) {
      document.Put(section, firstKey, firstValue, ProfileDocument::Existing::Keep);
    }
    return document.Put(section, key, value, ProfileDocument::Existing::Keep);
  });
}

std::vector<Text> ListProfileSections(const Text& path) {
  return ReadProfileDocument(path).SectionNames();
}

std::vector<ProfileSection> ReadProfileSections(const Text& path) {
  return ReadProfileDocument(path).Sections();
}

bool ForEachProfileEntry(const Text& path, const ProfileDocument::EntryVisit& visit) {
  std::string content;
  if (!ReadWholeFile(path, content)) return false;
  ProfileDocument(std::move(content)).ForEachEntry(visit);
  return true;
}

bool ForEachSectionEntry(
    const Text& path, std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) {
  std::string content;
  if (!ReadWholeFile(path, content)) return false;
  ProfileDocument(std::move(content)).ForEachEntryOf(section, visit);
  return true;
}
