#include "app/store/collection_database.h"

#include <gtest/gtest.h>

#include "app/store/seen_set.h"

#include <filesystem>
#include "tests/support/sandbox.h"

namespace {

class CollectionDatabaseTest : public Sandbox {
 protected:
  CollectionDatabase Database() const {
    return CollectionDatabase(CollectionDatabase::PathIn(Dir()));
  }
  std::string Content() const { return ReadFile(LocalToUtf8(Database().Path())); }
};

TEST_F(CollectionDatabaseTest, LivesBesideTheProgramUnderItsChineseName) {
  EXPECT_EQ(CollectionDatabase::PathIn("/opt/t"), "/opt/t/" + G("数据库文件.ini"));
  EXPECT_FALSE(Database().Exists());
  EXPECT_EQ(Database().ReadSaveFolder(), "");
  ASSERT_TRUE(Database().WriteSaveFolder("/home/u/videos/"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/数据库文件.ini"));
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=/home/u/videos/\r\n"));
  EXPECT_EQ(Database().ReadSaveFolder(), "/home/u/videos/");
}

TEST_F(CollectionDatabaseTest, RecordsAreAddedAndNeverWrittenOver) {
  CollectionDatabase db = Database();
  ASSERT_TRUE(db.WriteSaveFolder("/v/"));
  // One run: ten works of A, then four of B, numbered as their rows.
  for (int n = 1; n <= 10; ++n) {
    ASSERT_TRUE(db.AddWorkRecord("A", n, "a" + std::to_string(n), "http://u/a" + std::to_string(n)));
  }
  for (int n = 11; n <= 14; ++n) {
    ASSERT_TRUE(db.AddWorkRecord("B", n, "b" + std::to_string(n), "http://u/b" + std::to_string(n)));
  }
  std::string expected = G("[全局存放]\r\n位置=/v/\r\n") + "[A]\r\n";
  for (int n = 1; n <= 10; ++n) {
    expected += std::to_string(n) + "=a" + std::to_string(n) + " http://u/a" + std::to_string(n) + "\r\n";
  }
  expected += "[B]\r\n";
  for (int n = 11; n <= 14; ++n) {
    expected += std::to_string(n) + "=b" + std::to_string(n) + " http://u/b" + std::to_string(n) + "\r\n";
  }
  EXPECT_EQ(Content(), expected);

  // Keys A holds keep their records (the section matched ignoring case); a new key goes to
  // the end of the section; a number beyond 32 bits is written as it is.
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(db.AddWorkRecord("a", n, "new", "http://n"));
  EXPECT_EQ(Content(), expected);
  ASSERT_TRUE(db.AddWorkRecord("a", 11, "a11", "http://u/a11"));
  ASSERT_TRUE(db.AddWorkRecord("B", 4294967296LL, "b", "http://u/b"));
  expected.insert(expected.find("[B]"), "11=a11 http://u/a11\r\n");
  expected += "4294967296=b http://u/b\r\n";
  EXPECT_EQ(Content(), expected);
  EXPECT_EQ(db.SectionNames(), (std::vector<Text>{G("全局存放"), "A", "B"}));
}

TEST_F(CollectionDatabaseTest, RecordsOfOneAuthorInFileOrder) {
  // The author's section matched as writes match it (ASCII case, blanks around the name),
  // also when an edited file holds it twice; other sections and entries before any section
  // are not the author's.
  PutFile(LocalToUtf8(Database().Path()),
          "0=stray\r\n[Ann]\r\n1=111 http://a\r\nx=222\r\n[Bob]\r\n1=333 http://b\r\n"
          "[ ann ]\r\n7=444 http://c\r\n");
  std::vector<std::string> seen;
  Database().ForEachRecordOf("ANN", [&](std::string_view key, std::string_view id) {
    seen.push_back(std::string(key) + ":" + std::string(id));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1:111", "x:222", "7:444"}));
  seen.clear();
  CollectionDatabase(PathOf("absent.ini")).ForEachRecordOf("Ann", [&](std::string_view, std::string_view) {
    seen.push_back("called");
  });
  EXPECT_TRUE(seen.empty());
}

TEST_F(CollectionDatabaseTest, FillTakesTheIdOfEveryRecordAndNothingOfTheGlobalSection) {
  PutFile(LocalToUtf8(Database().Path()),
          G("[全局存放]\r\n位置=/v/ x\r\n") +
              "[A]\r\n1=111 http://a\r\n2=ABC http://b\r\n3= http://empty-id\r\n"
              "[" + G("作者") + "]\r\n1=222 http://c d\r\n2=333\r\n");
  SeenSet seen;
  Database().FillSeenSet(seen);
  EXPECT_EQ(seen.Size(), 5u);
  EXPECT_FALSE(seen.Add("111"));
  EXPECT_FALSE(seen.Add("ABC"));
  // A record with an empty id reads back without its leading blank: it adds its URL,
  // which is never a work id.
  EXPECT_FALSE(seen.Add("http://empty-id"));
  EXPECT_FALSE(seen.Add("222"));
  EXPECT_FALSE(seen.Add("333"));  // a record without URL: the whole value
  EXPECT_TRUE(seen.Add("abc"));   // ids compare as exact bytes
  EXPECT_TRUE(seen.Add("/v/"));
  EXPECT_TRUE(seen.Add("111 "));

  SeenSet none;
  CollectionDatabase(PathOf("absent.ini")).FillSeenSet(none);
  EXPECT_EQ(none.Size(), 0u);
}

TEST_F(CollectionDatabaseTest, HostileNicknamesAndUrlsStayInTheirOwnLine) {
  CollectionDatabase db = Database();
  ASSERT_TRUE(db.WriteSaveFolder("/v/"));
  const Text nickname = "x]\r\n[" + G("全局存放");
  ASSERT_TRUE(db.AddWorkRecord(nickname, 1, "1", "http://u\r\n" + G("位置") + "=/evil/"));
  EXPECT_EQ(db.ReadSaveFolder(), "/v/");
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=/v/\r\n[x]  [全局存放]\r\n1=1 http://u  位置=/evil/\r\n"));
  SeenSet seen;
  db.FillSeenSet(seen);
  EXPECT_EQ(seen.Size(), 1u);
  EXPECT_FALSE(seen.Add("1"));
}

TEST_F(CollectionDatabaseTest, ListsFirstRecordWritesItsSourceAndItsWorksAreNoAuthorsWorks) {
  CollectionDatabase db = Database();
  ASSERT_TRUE(db.WriteSaveFolder("/v/"));
  ASSERT_TRUE(db.AddWorkRecord("A", 1, "a1", "http://u/a1"));
  const std::string mix = G("合集-故事");
  ASSERT_TRUE(db.AddWorkRecord(mix, 1, "a1", "http://u/a1", "https://w/collection/7"));
  ASSERT_TRUE(db.AddWorkRecord(mix, 2, "m2", "http://u/m2", "https://w/collection/7"));
  // A key that is taken leaves the file as it is, the source too.
  EXPECT_EQ(db.AddWorkRecord(G("合集-新"), 1, "x", "y", "https://w/collection/8").error, WriteError::None);
  EXPECT_EQ(db.AddWorkRecord(G("合集-新"), 1, "z", "y", "https://w/collection/9").error, WriteError::Taken);
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=/v/\r\n[A]\r\n1=a1 http://u/a1\r\n"
                         "[合集-故事]\r\n来源=https://w/collection/7\r\n1=a1 http://u/a1\r\n"
                         "2=m2 http://u/m2\r\n"
                         "[合集-新]\r\n来源=https://w/collection/8\r\n1=x y\r\n"));

  // The seen set holds the authors' works alone: a list's work is still new to its author.
  SeenSet seen;
  db.FillSeenSet(seen);
  EXPECT_EQ(seen.Size(), 1u);
  EXPECT_FALSE(seen.Add("a1"));
  EXPECT_TRUE(seen.Add("m2"));
}

}  // namespace
