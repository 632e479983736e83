#pragma once
// The collection database: the one file kept between runs, beside the program.
//
// Section "全局存放" key "位置" holds the save folder; every other section is an author
// (named by nickname) whose keys "1", "2", ... are row numbers and whose values are
// work id + " " + play URL.

#include <string_view>
#include <vector>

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
  bool WriteSaveFolder(std::string_view saveFolder) const;

  // Section nickname, key = decimal of rowIndex + 1, value = workId + " " + playUrl.
  bool WriteWorkRecord(std::string_view nickname, int rowIndex, std::string_view workId,
                       std::string_view playUrl) const;

  // Adds to seen the work id of every record of every author section: the value's text
  // before its first space (the whole value when it has none). "全局存放" adds nothing.
  // Does nothing when the file is missing.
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
