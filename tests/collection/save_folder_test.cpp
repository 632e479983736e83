// Where a collection may write: the save folder the dialog gives, and no collection, nor any
// path, without one.

#include <gtest/gtest.h>

#include "app/collection/driver.h"
#include "app/collection/startup.h"
#include "app/saving/file_names.h"
#include "tests/collection/workflow_fixture.h"

namespace {

Text G(const std::string& utf8) { return Utf8ToLocal(utf8); }

TEST(SaveFolderOfTest, FolderNamedByTheDialogsValue) {
  struct Case {
    std::string fileName;  // the dialog's value
    std::string folder;
  };
  const Case cases[] = {
      {"视频采集", ""},                            // cancelled before any choice
      {"/home/u/videos/视频采集", "/home/u/videos/"},  // the preset kept
      {"/home/u/videos/片子.mp4", "/home/u/videos/"},  // another name: its folder
      {"/home/u/videos/x视频采集y", "/home/u/videos/"},
      {"/d/视频采集/视频采集", "/d/"},                 // the preset cut at its first place
      {"/d/视频采集/别的", "/d/视频采集/"},
      {"/视频采集", "/"},                              // the root, chosen on purpose
      {"", ""},
      {"片子", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalToUtf8(SaveFolderOf(G(c.fileName))), c.folder) << c.fileName;
  }
}

TEST(SaveFolderOfTest, NoSaveFolderNamesNoPathAtAll) {
  // Never "/" + the nickname: the root of the disk is no author folder.
  EXPECT_EQ(AuthorFolder("", G("小李")), "");
  EXPECT_EQ(AuthorFolder("", ""), "");
  EXPECT_EQ(VideoFilePath("", G("小李"), "1", G("标题")), "");
  EXPECT_EQ(VideoFilePath("", "", "1", G("标题")), "");
  EXPECT_EQ(AuthorFolder("/v/", G("小李")), "/v//" + G("小李"));
}

class CollectWithoutSaveFolderTest : public WorkflowFixture {
 protected:
  CollectWithoutSaveFolderTest() : author(MakeFakeAuthor(6, "小周", 4, 5000)) {
    service.AddAuthor(author);
    // As after a first start whose dialog was cancelled.
    state->saveFolder.Set("");
    state->Database().WriteSaveFolder("");
  }
  FakeAuthor author;
};

TEST_F(CollectWithoutSaveFolderTest, CancelledAgainStartsNothing) {
  const Text link = Utf8ToLocal(" " + service.ShortLink(author.works[0].awemeId));
  desktop->SetLinkText(link);
  desktop->AnswerSaveDialog(std::nullopt);
  OnCollectClicked(workflow);
  ASSERT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(10)));

  EXPECT_EQ(desktop->SaveDialogCount(), 1);
  EXPECT_EQ(desktop->CollectCaption(), Text(kCollectCaption));
  EXPECT_TRUE(desktop->CollectEnabled());
  EXPECT_EQ(desktop->LinkText(), link) << "nothing of the collection ran";
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(NoticeTexts(),
            std::vector<std::string>{"未选择视频保存位置，采集未开始。请先点击“更改视频保存位置”。"});
  EXPECT_EQ(state->Database().ReadSaveFolder(), "");
  EXPECT_EQ(scratch.Files(), std::vector<std::string>{"program/数据库文件.ini"});
}

TEST_F(CollectWithoutSaveFolderTest, FolderChosenOnTheClickIsCollectedInto) {
  struct Case {
    std::string name;  // the file name typed in the dialog
  };
  for (const Case& c : {Case{"视频采集"}, Case{"随便起的名字.mp4"}}) {
    SCOPED_TRACE(c.name);
    // A fresh program folder each time: the works are new again.
    std::filesystem::remove(ProgramFolder() / "数据库文件.ini");
    NewRun();
    state->saveFolder.Set("");
    state->Database().WriteSaveFolder("");
    desktop->AnswerSaveDialog(Utf8ToLocal(SaveFolder().string() + "/" + c.name));
    Collect(service.ShortLink(author.works[0].awemeId));
    EXPECT_EQ(desktop->SaveDialogCount(), 1);
    EXPECT_EQ(state->Database().ReadSaveFolder(), Utf8ToLocal(SaveFolder().string() + "/"));
    ASSERT_EQ(desktop->RowCount(), 4);
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(Cell(r, 3), "真");
      EXPECT_TRUE(std::filesystem::exists(VideoPath(author.nickname, r)));
    }
    std::filesystem::remove_all(SaveFolder() / author.nickname);
  }
}

}  // namespace
