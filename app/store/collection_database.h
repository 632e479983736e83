#pragma once
// The collection database: the one file kept between runs, beside the program.
//
// Section "全局存放" key "位置" holds the save folder; every other section is an author
// (named by nickname) whose keys "1", "2", ... are the works' numbers and whose values are
// work id + " " + play URL. A record, once written, is never written over.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/platform/file_system.h"
#include "common/text_types.h"

class SeenSet;

class CollectionDatabase {
 public:
  // path: the GBK path of the INI file (see PathIn).
  explicit CollectionDatabase(Text path);

  // programDirectory + "/数据库文件.ini" (the directory has no trailing separator).
  static Text PathIn(std::string_view programDirectory);

  const Text& Path() const { return path_; }
  bool Exists() const;

  // Key "位置" of section "全局存放"; empty when missing.
  Text ReadSaveFolder() const;
  WriteResult WriteSaveFolder(std::string_view saveFolder) const;

  // Section nickname, key = decimal of number, value = workId + " " + playUrl. A key the
  // section already holds keeps its record (Taken). A record that cannot be written leaves
  // every record before it as it was. source: a list's address, written as "来源" in the
  // same write when the section holds none yet (a list's section is made with its first
  // record); empty for an author.
  WriteResult AddWorkRecord(std::string_view nickname, std::int64_t number, std::string_view workId,
                            std::string_view playUrl, std::string_view source = {}) const;

  // Calls visit(key, workId) for every record of the author's section, in file order.
  // False when the file cannot be read.
  bool ForEachRecordOf(
      std::string_view nickname,
      const std::function<void(std::string_view key, std::string_view workId)>& visit) const;

  // Adds to seen the work id of every record of every author section: the value's text
  // before its first space (the whole value when it has none). "全局存放" adds nothing, and
  // neither does a list's section (one holding "来源"): a work of a list is taken for an
  // author's folder too. Does nothing when the file is missing.
  void FillSeenSet(SeenSet& seen) const;

  std::vector<Text> SectionNames() const;

 private:
  Text path_;
};

// GBK names used in the file.
inline constexpr std::string_view kDatabaseFileName =
    "\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4\xBC\xFE.ini";           // 数据库文件.ini
inline constexpr std::string_view kGlobalSection = "\xC8\xAB\xBE\xD6\xB4\xE6\xB7\xC5";  // 全局存放
inline constexpr std::string_view kSaveFolderKey = "\xCE\xBB\xD6\xC3";                  // 位置
// In a list's section: the list's address, which tells it from an author's.
inline constexpr std::string_view kSourceKey = "\xC0\xB4\xD4\xB4";  // 来源
