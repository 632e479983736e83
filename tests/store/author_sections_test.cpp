/*
 * Checks how author sections are read from the collection database. Read writes the given text as
 * the database file in the sandbox and returns what ReadAuthorSections finds there. The tests
 * cover the order of sections, the merging of names that differ only in letter case, the order of
 * work ids, the leave-out flag and the source line of list sections.
 */
#include "app/store/author_sections.h"

#include <gtest/gtest.h>

#include "app/store/collection_database.h"
#include "tests/support/sandbox.h"

namespace {

class AuthorSectionsTest : public Sandbox {
 protected:
  // The database holding text (UTF-8, written as GBK), and its author sections as read.
  std::vector<AuthorSection> Read(const std::string& text) {
    // Built from the same path on each call, so every Read overwrites one file in the sandbox.
    const CollectionDatabase database(CollectionDatabase::PathIn(Dir()));
    PutFile(LocalToUtf8(database.Path()), G(text));
    return ReadAuthorSections(database);
  }
};

TEST_F(AuthorSectionsTest, EachAuthorInFileOrderWithItsWorksFromTheHighestKey) {
  const std::vector<AuthorSection> authors = Read(
      "[全局存放]\r\n位置=/v/\r\n"
      "[小李]\r\n1=111 http://u/1\r\n2=222 http://u/2\r\n10=1010 http://u/10\r\n"
      "9=99\r\n"
      // Keys that are no number, empty ids and a repeated id name no further work.
      "备注=333 x\r\nx1=444 x\r\n11= \r\n12=222 http://again\r\n"
      "[Ab]\r\n不更新=1\r\n3=3\r\n"
      "[阿强]\r\n不更新=0\r\n"
      // A second section of a name already met (letters in another case) is the same author.
      "[aB]\r\n7=7\r\n不更新=0\r\n");
  ASSERT_EQ(authors.size(), 3u);
  EXPECT_EQ(LocalToUtf8(authors[0].name), "小李");
  EXPECT_FALSE(authors[0].leftOut);
  // Ids run from the highest numeric key down: key 12 holds 222 first, then 10, 9 and 1; key 2
  // repeats 222 and adds nothing, key 11 is blank, non-numeric keys are skipped.
  EXPECT_EQ(authors[0].workIds, (std::vector<Text>{"222", "1010", "99", "111"}));
  EXPECT_EQ(authors[1].name, "Ab");
  EXPECT_TRUE(authors[1].leftOut) << "the first 不更新 written counts, as a read finds it";
  // Both sections count as one author; keys 7 and 3 across them sort highest first.
  EXPECT_EQ(authors[1].workIds, (std::vector<Text>{"7", "3"}));
  EXPECT_EQ(LocalToUtf8(authors[2].name), "阿强");
  EXPECT_FALSE(authors[2].leftOut);
  EXPECT_TRUE(authors[2].workIds.empty());
}

TEST_F(AuthorSectionsTest, OnlyTheValueOneLeavesAnAuthorOut) {
  for (const auto& [value, leftOut] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {" 1 ", true}, {"0", false}, {"", false}, {"true", false}, {"11", false}}) {
    SCOPED_TRACE(value);
    const std::vector<AuthorSection> authors = Read("[作者]\r\n不更新=" + value + "\r\n1=5\r\n");
    ASSERT_EQ(authors.size(), 1u);
    EXPECT_EQ(authors[0].leftOut, leftOut);
  }
}

TEST_F(AuthorSectionsTest, ListSectionSaysWhereTheListIsAndItsRecordsAreWorks) {
  const std::vector<AuthorSection> sections = Read(
      "[小李]\r\n1=111 http://u/1\r\n"
      "[合集-睡前故事]\r\n来源=https://www.douyin.com/collection/7301\r\n1=5 http://u/5\r\n2=6 x\r\n"
      "[我的收藏]\r\n不更新=1\r\n来源=https://www.douyin.com/user/self?showTab=favorite_collection\r\n"
      "来源=second\r\n");
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].source, "");
  EXPECT_EQ(sections[1].source, "https://www.douyin.com/collection/7301");
  // Records of a list section are read as works, highest key first: key 2 gives 6, key 1 gives 5.
  EXPECT_EQ(sections[1].workIds, (std::vector<Text>{"6", "5"}));
  EXPECT_EQ(sections[2].source, "https://www.douyin.com/user/self?showTab=favorite_collection")
      << "the first one written counts";
  EXPECT_TRUE(sections[2].leftOut);
  EXPECT_TRUE(sections[2].workIds.empty());
}

TEST_F(AuthorSectionsTest, NoFileNoAuthors) {
  // A database with no file gives an empty list rather than failing.
  EXPECT_TRUE(ReadAuthorSections(CollectionDatabase(CollectionDatabase::PathIn(Dir()))).empty());
}

}  // namespace
