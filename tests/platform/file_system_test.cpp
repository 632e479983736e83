/*
 * Tests the file layer inside a sandbox folder: paths are handed over as local-encoded texts,
 * while dir_ reaches the same entries by their UTF-8 names for checks through std::filesystem. The
 * cases cover the program's own folder, creating one folder level, writing, reading, sizing and
 * deleting whole files, listing a folder that holds a subfolder, an empty file and a symlink,
 * writes that fail without leaving anything, replacement that keeps permissions, and waiting for
 * the detached workers that free replaced copies.
 */
#include "app/platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/platform/worker_threads.h"
#include "tests/support/sandbox.h"

namespace {

class FileSystemTest : public Sandbox {};

TEST_F(FileSystemTest, ProgramDirectoryIsTheFolderOfTheExecutable) {
  // /proc/self/exe links to the running executable; its parent folder is expected, without a
  // trailing slash.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(ProgramDirectory(), exe.parent_path().string());
  EXPECT_NE(ProgramDirectory().back(), '/');
}

TEST_F(FileSystemTest, PathsAreGbkTextsOnUtf8Names) {
  Text folder = Dir() + "/" + G("作者");
  EXPECT_FALSE(PathExists(folder));
  EXPECT_TRUE(CreateFolder(folder));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/作者"));
  EXPECT_FALSE(CreateFolder(Dir() + "/a/b"));  // one level only

  Text file = folder + "/" + G("1、标题.mp4");
  // -1 means there is no file.
  EXPECT_EQ(FileSize(file), -1);
  EXPECT_TRUE(WriteWholeFile(file, std::string_view("")));
  EXPECT_EQ(FileSize(file), 0);
  // Writing again replaces the content rather than appending, here 3 bytes with a zero byte
  // inside.
  EXPECT_TRUE(WriteWholeFile(file, Bytes{1, 0, 2}));
  EXPECT_EQ(FileSize(file), 3);
  // Reading through the UTF-8 name shows the GBK name was stored as UTF-8 on disk.
  EXPECT_EQ(ReadFile(dir_ + "/作者/1、标题.mp4"), std::string("\1\0\2", 3));
  std::string content;
  EXPECT_TRUE(ReadWholeFile(file, content));
  EXPECT_EQ(content.size(), 3u);
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(PathExists(file));
  EXPECT_FALSE(ReadWholeFile(file, content));
}

TEST_F(FileSystemTest, FolderEntriesAndWhatIsAFile) {
  const Text folder = Dir() + "/" + G("作者");
  std::vector<FolderEntry> entries;
  // A missing folder and an empty path both fail to list.
  EXPECT_FALSE(ListFolder(folder, entries));
  EXPECT_FALSE(ListFolder("", entries));
  ASSERT_TRUE(CreateFolder(folder));
  ASSERT_TRUE(CreateFolder(folder + "/" + G("2、文件夹.mp4")));
  ASSERT_TRUE(WriteWholeFile(folder + "/" + G("1、标题.mp4"), std::string_view("abc")));
  ASSERT_TRUE(WriteWholeFile(folder + "/empty", std::string_view("")));
  std::filesystem::create_symlink("1、标题.mp4", dir_ + "/作者/link");

  ASSERT_TRUE(ListFolder(folder, entries));
  std::map<Text, std::pair<bool, std::int64_t>> seen;
  // Sizes are compared only for files; anything else records -1.
  for (const FolderEntry& e : entries) seen[e.name] = {e.isFile, e.isFile ? e.size : -1};
  const std::map<Text, std::pair<bool, std::int64_t>> expected = {
      {G("1、标题.mp4"), {true, 3}}, {G("2、文件夹.mp4"), {false, -1}},
      {"empty", {true, 0}}, {"link", {true, 3}}};
  // The relative symlink counts as a file with its target's 3 bytes, and the folder named like a
  // video is no file.
  EXPECT_EQ(seen, expected);
  // A folder is no file, whatever its name: it has no size of a video.
  EXPECT_EQ(FileSize(folder + "/" + G("2、文件夹.mp4")), -1);
  EXPECT_TRUE(PathExists(folder + "/" + G("2、文件夹.mp4")));
}

TEST_F(FileSystemTest, WholeFileWritesFailCleanly) {
  EXPECT_FALSE(WriteWholeFile("", std::string_view("x")));
  // The write does not create a missing parent folder.
  EXPECT_FALSE(WriteWholeFile(Dir() + "/missing/1.mp4", std::string_view("x")));
  EXPECT_FALSE(WriteWholeFile(Dir() + "/a/b", std::string_view("x")));
  EXPECT_FALSE(WriteWholeFile(Dir(), std::string_view("x")));  // a folder is there
  EXPECT_EQ(FileSize(""), -1);
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(DeleteFile(Dir() + "/none"));
  // Nothing is left behind by the failed writes.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(FileSystemTest, AReplacedFileKeepsItsPermissions) {
  Text file = PathOf("kept");
  ASSERT_TRUE(WriteWholeFile(file, std::string_view("old")));
  // Owner-only read and write must survive the replacement.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
  ASSERT_TRUE(WriteWholeFile(file, std::string_view("new")));
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(ReadFile(file), "new");
}

TEST_F(FileSystemTest, ReplacedCopiesAreFreedByWorkersATestCanWaitFor) {
  Text file = PathOf("db.ini");
  // Twenty writes of 65536 bytes (1 << 16) each replace the file; freeing the replaced copies is
  // left to detached workers, so the folder is listed only after waiting up to 30 seconds for
  // them.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(WriteWholeFile(file, std::string(1 << 16, 'a' + i % 26)));
  ASSERT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(30)));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"db.ini"});
}

}  // namespace
