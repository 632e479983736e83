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

TEST_F(CollectionDatabaseTest, RecordKeysFollowTheRowsOfTheRun) {
  CollectionDatabase db = Database();
  ASSERT_TRUE(db.WriteSaveFolder("/v/"));
  // One run: ten works of A, then four of B. Keys are row index + 1.
  for (int row = 0; row < 10; ++row) {
    db.WriteWorkRecord("A", row, "a" + std::to_string(row), "http://u/a" + std::to_string(row));
  }
  for (int row = 10; row < 14; ++row) {
    db.WriteWorkRecord("B", row, "b" + std::to_string(row), "http://u/b" + std::to_string(row));
  }
  std::string expected = G("[全局存放]\r\n位置=/v/\r\n") + "[A]\r\n";
  for (int row = 0; row < 10; ++row) {
    expected += std::to_string(row + 1) + "=a" + std::to_string(row) + " http://u/a" +
                std::to_string(row) + "\r\n";
  }
  expected += "[B]\r\n";
  for (int row = 10; row < 14; ++row) {
    expected += std::to_string(row + 1) + "=b" + std::to_string(row) + " http://u/b" +
                std::to_string(row) + "\r\n";
  }
  EXPECT_EQ(Content(), expected);

  // A second run lists three works of A: keys 1 to 3 are replaced, 4 to 10 stay.
  for (int row = 0; row < 3; ++row) {
    db.WriteWorkRecord("a", row, "new" + std::to_string(row), "http://n");
  }
  for (int row = 0; row < 3; ++row) {
    std::string old = std::to_string(row + 1) + "=a" + std::to_string(row) + " http://u/a" +
                      std::to_string(row) + "\r\n";
    std::string now = std::to_string(row + 1) + "=new" + std::to_string(row) + " http://n\r\n";
    expected.replace(expected.find(old), old.size(), now);
  }
  EXPECT_EQ(Content(), expected);
  EXPECT_EQ(db.SectionNames(), (std::vector<Text>{G("全局存放"), "A", "B"}));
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
  ASSERT_TRUE(db.WriteWorkRecord(nickname, 0, "1", "http://u\r\n" + G("位置") + "=/evil/"));
  EXPECT_EQ(db.ReadSaveFolder(), "/v/");
  EXPECT_EQ(Content(), G("[全局存放]\r\n位置=/v/\r\n[x]  [全局存放]\r\n1=1 http://u  位置=/evil/\r\n"));
  SeenSet seen;
  db.FillSeenSet(seen);
  EXPECT_EQ(seen.Size(), 1u);
  EXPECT_FALSE(seen.Add("1"));
}

}  // namespace
