// What a collection learns from the archive of its author: the highest record number and
// the works whose video is missing, matched to files only by their exact "<key>、" prefix.

#include "app/store/author_archive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/store/collection_database.h"
#include "tests/support/sandbox.h"

namespace {

class AuthorArchiveTest : public Sandbox {
 protected:
  CollectionDatabase Database() const { return CollectionDatabase(CollectionDatabase::PathIn(Dir())); }
  void PutDatabase(const std::string& utf8) { PutFile(LocalToUtf8(Database().Path()), G(utf8)); }
  std::string Folder() const { return dir_ + "/作者"; }
  AuthorArchive Read(const Text& folder) const { return ReadAuthorArchive(Database(), G("作者"), folder); }
};

TEST_F(AuthorArchiveTest, HighestKeyIsTheLargestNumberAmongTheKeys) {
  const struct {
    const char* records;
    std::int64_t highest;
  } cases[] = {
      {"1=a u\r\n2=b u\r\n", 2},
      {"1=a u\r\n9=b u\r\n4=c u\r\n", 9},                 // gaps and any order
      {"x=a u\r\n3a=b u\r\n-4=c u\r\n=d u\r\n", 0},       // keys that are no number
      {"1=a u\r\n3000000000=b u\r\n", 3000000000LL},      // beyond 32 bits
      {"2=a u\r\n123456789012345678901234=b u\r\n", kLargestRecordNumber},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    PutDatabase(std::string("[全局存放]\r\n位置=/v/\r\n99=not an author\r\n[作者]\r\n") + c.records +
                "[别人]\r\n50=z u\r\n");
    EXPECT_EQ(Read("").highestKey, c.highest);
  }
  std::filesystem::remove(LocalToUtf8(Database().Path()));
  EXPECT_EQ(Read("").highestKey, 0);
}

TEST_F(AuthorArchiveTest, WorksWithoutAVideoFileOfTheirKeyAreOwed) {
  PutDatabase(
      "[作者]\r\n"
      "1=w1 u\r\n2=w2 u\r\n3=w3 u\r\n4=w4 u\r\n5=w5 u\r\n6=w6 u\r\n7=w7 u\r\n"
      "007=w007 u\r\nabc=wabc u\r\n8=twice u\r\n9=twice u\r\n10=again u\r\n11=again u\r\n"
      "12=\r\n");
  std::filesystem::create_directories(Folder() + "/4、文件夹.mp4");
  const std::pair<const char*, const char*> files[] = {
      {"1、有.mp4", "video"},       // whole: not owed
      {"2、空的.mp4", ""},          // empty: owed
      {"5、空的.mp4", ""},          // two files of one key, one whole: not owed
      {"5、另一个.mp4", "video"},
      {"6、不是视频.txt", "video"},  // not a video file
      {"17、别的.mp4", "video"},    // key 17, not 1 or 7
      {"7.mp4", "video"},           // no separator
      {"abc、x.mp4", "video"},
      {"9、两次.mp4", "video"},     // one of two records of the same work
  };
  for (const auto& [name, bytes] : files) PutFile(Folder() + "/" + name, bytes);

  const AuthorArchive archive = Read(G(Folder()));
  // Key 3 has no file; 4 only a folder; 007 is matched as its own text, not as 7; a work
  // recorded twice without any video is owed under its first key; keys that are no number
  // and records without a work id are left alone.
  const std::map<Text, Text> expected = {{"w2", "2"}, {"w3", "3"},   {"w4", "4"},   {"w6", "6"},
                                         {"w7", "7"}, {"w007", "007"}, {"again", "10"}};
  EXPECT_EQ(archive.owed, expected);
  EXPECT_EQ(archive.highestKey, 12);
}

TEST_F(AuthorArchiveTest, NothingIsOwedWithoutAFolderToLookIn) {
  PutDatabase("[作者]\r\n1=w1 u\r\n2=w2 u\r\n");
  EXPECT_TRUE(Read("").owed.empty());
  EXPECT_TRUE(Read(G(Folder())).owed.empty()) << "a folder that cannot be read tells nothing";
  std::filesystem::create_directories(Folder());
  EXPECT_EQ(Read(G(Folder())).owed.size(), 2u) << "an empty folder: every video is missing";
}

}  // namespace
