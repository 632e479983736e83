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
  EXPECT_EQ(Read(G(Folder())).recorded.size(), 2u);
  std::filesystem::remove_all(Folder());
  EXPECT_TRUE(Read(G(Folder())).recorded.empty()) << "no folder: nothing to tell of any work";
}

TEST_F(AuthorArchiveTest, LivePhotosMovingPartIsNoVideoOfItsWork) {
  PutDatabase("[作者]\r\n1=w1 u\r\n2=w2 u\r\n3=w3 u\r\n4=w4 u\r\n5=w5 u\r\n6=w6 u\r\n7=w7 u\r\n");
  std::filesystem::create_directories(Folder());
  const std::pair<const char*, const char*> files[] = {
      // A post whose video never came: a picture and a moving part of its title.
      {"1、海边_1.jpeg", "picture"}, {"1、海边_2.webp", "picture"}, {"1、海边_2.mp4", "moving"},
      // The same with its video.
      {"2、海边_1.webp", "picture"}, {"2、海边_1.mp4", "moving"}, {"2、海边.mp4", "music"},
      // A video titled as a moving part would be, without any picture of that title.
      {"3、第_3.mp4", "video"},
      // A post titled "标题_2": its video's name ends as a moving part's, its pictures'
      // title is another.
      {"4、标题_2_1.png", "picture"}, {"4、标题_2.mp4", "music"},
      // An empty picture is none.
      {"5、图_1.jpeg", ""}, {"5、图_2.mp4", "video"},
      // A picture of another title.
      {"6、图_1.gif", "picture"}, {"6、别的_2.mp4", "video"},
      // Only the moving part of the one live photo.
      {"7、图_1.heic", "picture"}, {"7、图_1.mp4", "moving"}, {"7、图_1.txt", "x"},
  };
  for (const auto& [name, bytes] : files) PutFile(Folder() + "/" + name, bytes);

  const AuthorArchive archive = Read(G(Folder()));
  EXPECT_EQ(archive.owed, (std::map<Text, Text>{{"w1", "1"}, {"w7", "7"}}));
  const std::map<Text, Text> every = {{"w1", "1"}, {"w2", "2"}, {"w3", "3"}, {"w4", "4"},
                                      {"w5", "5"}, {"w6", "6"}, {"w7", "7"}};
  EXPECT_EQ(archive.recorded, every);
}

// What broken transfers kept goes once its work is whole, or when no record names its file;
// it stays while its work is owed, and when its file cannot be told.
TEST(PartialSpentTest, APartialGoesOnlyWhenItsFileIsWholeOrNamesNoRecord) {
  const std::set<Text> records = {"1", "2", "12"};
  struct Case {
    const char* name;
    std::string file;       // UTF-8; empty: none found for it
    std::int64_t fileSize;  // -1: none
    bool recordsRead;
    bool spent;
  };
  const Case cases[] = {
      {"the video is whole", "1、标题.mp4", 3000, true, true},
      {"the video is whole, the records unread", "1、标题.mp4", 3000, false, true},
      {"an owed video: the empty mark of its failed download", "2、标题.mp4", 0, true, false},
      {"an owed live photo's moving part", "12、图_3.mp4", 0, true, false},
      {"a video whose number no record holds", "7、标题.mp4", 0, true, true},
      {"the same, the records unread", "7、标题.mp4", 0, false, false},
      {"a file named with no number", "标题.mp4", 0, true, true},
      {"a number without its separator", "12标题.mp4", 0, true, true},
      {"no file: cut by the end of its process", "", -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PartialDownload partial{".trawlix-partial-0123456789abcdef-3000", G(c.file), c.fileSize};
    EXPECT_EQ(PartialSpent(partial, records, c.recordsRead), c.spent);
  }
  EXPECT_EQ(KeyOfFileName(G("12、标题.mp4")), "12");
  EXPECT_EQ(KeyOfFileName(G("、标题.mp4")), "");
}

}  // namespace
