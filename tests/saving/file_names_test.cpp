// Names on disk: a title or nickname as the service sends it in, the name the tool gives
// its file or folder out. Portable names stay as they are; every other name is cleaned,
// never refused, fits 255 bytes and cannot leave its folder.

#include "app/saving/file_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fields/local_utf8.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kWorkId = "7300000000000000001";
const std::string kSecUid = "MS4wLjABAAAAx-y_Z";

// The UTF-8 the service sends, as the tool holds it: GBK, "?" for what GBK lacks.
std::string FileName(const std::string& title, const std::string& tail = ".mp4",
                     const std::string& number = "3") {
  return LocalToUtf8(WorkFileName(number, Utf8ToLocal(title), tail, kWorkId));
}

std::string FolderName(const std::string& nickname) {
  return LocalToUtf8(AuthorFolderName(Utf8ToLocal(nickname), kSecUid));
}

// What any name the tool makes must be: one whole portable name of at most 255 bytes.
void ExpectPortable(const std::string& name) {
  EXPECT_LE(name.size(), 255u) << name;
  EXPECT_NE(name, ".");
  EXPECT_NE(name, "..");
  EXPECT_EQ(name.find_first_of("/\\:*?\"<>|\r\n\t"), std::string::npos) << name;
  EXPECT_NE(name.front(), ' ');
  EXPECT_NE(name.back(), ' ');
  EXPECT_NE(name.back(), '.');
}

TEST(FileNamesTest, WorkFileNames) {
  const struct {
    std::string title;
    std::string name;
  } cases[] = {
      // Portable names are kept byte for byte, runs of spaces and all.
      {"今天去海边玩了 #日常 @小助手", "3、今天去海边玩了 #日常 @小助手.mp4"},
      {"a  b", "3、a  b.mp4"},
      {"等等...", "3、等等....mp4"},
      {".", "3、..mp4"},
      {"CON", "3、CON.mp4"},  // only a whole name can be a device name
      {"雨天适合听歌 ★ ＃", "3、雨天适合听歌 ★ ＃.mp4"},
      // Control characters become one space each, runs of spaces collapse, ends trimmed.
      {"第一行\r\n第二行\t制表", "3、第一行 第二行 制表.mp4"},
      {"  前后  有空格 \n", "3、前后 有空格.mp4"},
      {"a\x7f" "b\x01" "c", "3、a b c.mp4"},
      // The nine reserved characters in their full-width forms.
      {"a/b\\c:d*e?f\"g<h>i|j", "3、a／b＼c：d＊e？f＂g＜h＞i｜j.mp4"},
      {"../../../逃出去", "3、..／..／..／逃出去.mp4"},
      {"子目录/文件", "3、子目录／文件.mp4"},
      // What GBK lacks shows as "?", so it becomes "？".
      {"\U0001F602\U0001F602 笑死", "3、？？ 笑死.mp4"},
      {"한국어 ภาษาไทย", "3、？？？ ？？？？？？？.mp4"},
      // Nothing left: the work id.
      {"", "3、" + kWorkId + ".mp4"},
      {"\r\n\t", "3、" + kWorkId + ".mp4"},
      // Cut to 255 bytes at a character boundary: 255 - "3、" (4) - ".mp4" (4) leaves 247.
      {Repeat("长", 300), "3、" + Repeat("长", 82) + ".mp4"},
      {Repeat("\U0001F431", 300), "3、" + Repeat("？", 82) + ".mp4"},
      {"a" + Repeat("长", 300), "3、a" + Repeat("长", 82) + ".mp4"},
      {"ab" + Repeat("长", 300), "3、ab" + Repeat("长", 81) + ".mp4"},
      {Repeat("a", 246) + " b", "3、" + Repeat("a", 246) + ".mp4"},  // no space left at the cut
      {Repeat("a", 247), "3、" + Repeat("a", 247) + ".mp4"},
      {Repeat("a", 248), "3、" + Repeat("a", 247) + ".mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.substr(0, 40));
    const std::string name = FileName(c.title);
    EXPECT_EQ(name, c.name);
    ExpectPortable(name);
    // Cleaning a cleaned name changes nothing.
    const std::string title = name.substr(std::string("3、").size(), name.size() - 4 - 4);
    EXPECT_EQ(FileName(title), name);
  }
}

TEST(FileNamesTest, TheCutKeepsNumberSeparatorAndTail) {
  EXPECT_EQ(FileName(Repeat("长", 300), "_2.jpeg"), "3、" + Repeat("长", 81) + "_2.jpeg");
  EXPECT_EQ(FileName(Repeat("长", 300), ".mp4", "1024"), "1024、" + Repeat("长", 81) + ".mp4");
  // A work id that is no clean name is cleaned as a title is.
  EXPECT_EQ(LocalToUtf8(WorkFileName("3", "", ".mp4", "../7")), "3、..／7.mp4");
  EXPECT_EQ(LocalToUtf8(WorkFileName("3", "", ".mp4", "")), "3、.mp4");
  // GBK bytes that are no character would show as "?" on disk.
  EXPECT_EQ(LocalToUtf8(WorkFileName("3", "a\x81", ".mp4")), "3、a？.mp4");
}

TEST(FileNamesTest, AuthorFolderNames) {
  const struct {
    std::string nickname;
    std::string folder;
  } cases[] = {
      {"旅行的小王", "旅行的小王"},
      {"a  b", "a  b"},
      {"a/b", "a／b"},
      {"../../etc", "／..／etc"},
      {"作者\r\n[全局存放]\r\n位置=C:\r\n", "作者 [全局存放] 位置=C："},
      {"  作者\t ", "作者"},
      {"...作者. . ", "作者"},
      {"\U0001F431猫", "？猫"},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"Lpt9", "_Lpt9"},
      {"COM0", "COM0"},
      {"CONSOLE", "CONSOLE"},
      {Repeat("长", 300), Repeat("长", 85)},
      {Repeat("长", 84) + " " + Repeat("长", 10), Repeat("长", 84)},
      // Nothing left: the author's sec_uid.
      {"", kSecUid},
      {".", kSecUid},
      {"..", kSecUid},
      {" . \t", kSecUid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nickname.substr(0, 40));
    const std::string folder = FolderName(c.nickname);
    EXPECT_EQ(folder, c.folder);
    ExpectPortable(folder);
    EXPECT_EQ(FolderName(folder), folder);
  }
}

TEST(FileNamesTest, AnyBytesGiveAPortableNameThatCleaningKeeps) {
  // Random texts of the bytes that matter: reserved and control characters, dots, spaces,
  // GBK lead and trail bytes (whole, broken and unassigned) and the euro byte.
  const char pool[] = "ab ./\\:*?\"<>|\r\n\t\x7f\x81\x40\xa3\xbf\xb3\xa4\x80\xfe\xff";
  std::mt19937 random(14);
  for (int i = 0; i < 20000; ++i) {
    Text text;
    for (int n = random() % 300; n > 0; --n) text += pool[random() % (sizeof pool - 1)];
    SCOPED_TRACE(LocalToUtf8(text));
    const Text folder = AuthorFolderName(text, "sec");
    ExpectPortable(LocalToUtf8(folder));
    ASSERT_EQ(AuthorFolderName(folder), folder);
    const Text name = WorkFileName("12", text, ".mp4", "99");
    ExpectPortable(LocalToUtf8(name));
    ASSERT_EQ(WorkFileName("12", name.substr(4, name.size() - 8), ".mp4", "99"), name);
  }
}

TEST(FileNamesTest, PathsInsideTheSaveFolder) {
  const Text save = "/videos/";
  EXPECT_EQ(LocalToUtf8(VideoFilePath(save, Utf8ToLocal("旅行的小王"), "1", Utf8ToLocal("标题"))),
            "/videos//旅行的小王/1、标题.mp4");
  EXPECT_EQ(LocalToUtf8(VideoFilePath(save, "../x", "2", "", "sec", "73")), "/videos//／x/2、73.mp4");
  EXPECT_EQ(LocalToUtf8(VideoFilePath(save, "..", "2", "a/b", "sec")), "/videos//sec/2、a／b.mp4");
  // Without nickname and sec_uid (a lookup that failed) it is the save folder itself.
  EXPECT_EQ(AuthorFolder(save, "", ""), "/videos//");
}

}  // namespace
