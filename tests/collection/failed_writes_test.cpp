// Writes that fail, each said where it fails: a work's record (the listing stops there, the
// work is not downloaded, and the next collection records and fetches it), the works tables,
// the author's folder, the save folder's key and the settings. The collection goes on where
// it can. A folder in the file's place fails a write whoever runs the tool; a disk that
// fills up is in tests/reliability/full_disk_test.cpp.

#include <thread>

#include "app/collection/settings.h"
#include "app/collection/startup.h"
#include "app/messages/workflow_texts.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

class FailedWritesTest : public WorkflowFixture {
 protected:
  FailedWritesTest() : author(MakeFakeAuthor(47, "写不进的作者", 12, 3000)) { service.AddAuthor(author); }

  fs::path Database() const { return ProgramFolder() / "数据库文件.ini"; }
  std::string DatabaseUtf8() const { return LocalToUtf8(CollectionDatabase::PathIn(state->programDirectory)); }
  fs::path AuthorFolder() const { return SaveFolder() / author.nickname; }
  std::string Link() const { return service.ShortLink(author.works[0].awemeId); }

  bool NoticeShown(const std::string& text) const {
    const std::vector<std::string> notices = NoticeTexts();
    return std::find(notices.begin(), notices.end(), text) != notices.end();
  }

  FakeAuthor author;
};

TEST_F(FailedWritesTest, ARecordThatCannotBeWrittenStopsTheListingAndItsWorkWaits) {
  // Paced, so the database can give way to a folder between the second record and the third.
  timings.pauseAfterNewWorkMilliseconds = 100;
  NewRun();
  const std::string second = Record(author.nickname, 2);
  std::thread replacer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFileBytes(Database()).find(author.works[1].awemeId) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fs::rename(Database(), ProgramFolder() / "kept.ini");
    fs::create_directory(Database());
  });
  Collect(Link());
  replacer.join();

  // Two works recorded and saved; the third listed, refused, not downloaded; no more listed.
  ASSERT_EQ(desktop->RowCount(), 3);
  EXPECT_EQ(Cell(0, 3), "真");
  EXPECT_EQ(Cell(1, 3), "真");
  EXPECT_EQ(Cell(2, 0), "3");
  EXPECT_EQ(Cell(2, 2), author.works[2].awemeId);
  EXPECT_EQ(Cell(2, 3), "假");
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(2)),
            "记录无法写入数据库文件“" + DatabaseUtf8() + "”（其他原因），没有下载");
  EXPECT_EQ(VideoRequestsFor(author.works[2].awemeId), 0);
  EXPECT_EQ(service.CountRequests(FakeRoute::Listing), 1);
  EXPECT_EQ(NoticeTexts().back(),
            SummaryText(3, 1,
                        "编号3的作品记录无法写入数据库文件“" + DatabaseUtf8() +
                            "”（其他原因），这个作品没有下载，作品列表停在这里。解决后再采集一次，会从这里接着采集。"));
  for (const auto& entry : fs::directory_iterator(AuthorFolder())) {
    EXPECT_NE(entry.path().filename().string().rfind("3、", 0), 0u) << "a video without a record";
  }

  // The database back, the next collection of the same run meets the work as new, records
  // it under the next number and fetches the rest; what was recorded stays as it was.
  fs::remove(Database());
  fs::rename(ProgramFolder() / "kept.ini", Database());
  Collect(Link());
  ASSERT_EQ(desktop->RowCount(), 3 + 10);
  for (int r = 3; r < 13; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Cell(r, 0), std::to_string(r));
    EXPECT_EQ(Cell(r, 2), author.works[r - 1].awemeId);
    EXPECT_EQ(Cell(r, 3), "真");
  }
  EXPECT_EQ(Record(author.nickname, 2), author.works[1].awemeId + " " + service.PlayUrl(author.works[1].awemeId));
  EXPECT_EQ(Record(author.nickname, 3), author.works[2].awemeId + " " + service.PlayUrl(author.works[2].awemeId));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(10, 0));
}

TEST_F(FailedWritesTest, WorksTablesThatCannotBeWrittenAreSaidAndTheCollectionEnds) {
  fs::create_directories(AuthorFolder() / "作品信息.csv");  // a folder where the table goes
  Collect(Link());
  EXPECT_TRUE(NoticeShown("作品信息表无法写入“" + SaveFolder().string() + "//" + author.nickname +
                          "”（其他原因），表格保持原样。"))
      << ::testing::PrintToString(NoticeTexts());
  EXPECT_EQ(NoticeTexts().back(), SummaryText(12, 0));
  EXPECT_TRUE(fs::is_directory(AuthorFolder() / "作品信息.csv"));
}

TEST_F(FailedWritesTest, AnAuthorFolderThatCannotBeMadeIsSaidAndTheWorksAreRecorded) {
  WriteFileBytes(AuthorFolder(), "a file where the author's folder goes");
  Collect(Link());
  EXPECT_TRUE(NoticeShown("无法创建作者文件夹“" + SaveFolder().string() + "//" + author.nickname +
                          "”（其他原因），这个作者的作品无法保存。"))
      << ::testing::PrintToString(NoticeTexts());
  ASSERT_EQ(desktop->RowCount(), 12);
  for (int r = 0; r < 12; ++r) {
    EXPECT_EQ(Cell(r, 3), "假") << r;
    EXPECT_EQ(Record(author.nickname, r + 1), Cell(r, 2) + " " + Cell(r, 4)) << r;
  }
  EXPECT_EQ(ReadFileBytes(AuthorFolder()), "a file where the author's folder goes");
}

TEST_F(FailedWritesTest, ASaveFolderThatCannotBeKeptIsSaidAndUsed) {
  fs::remove(Database());
  fs::create_directory(Database());
  desktop->AnswerSaveDialog(Utf8ToLocal("/home/u/videos/视频采集"));
  ChooseSaveFolder(*state, *desktop);
  EXPECT_EQ(state->saveFolder.Get(), "/home/u/videos/");
  ASSERT_EQ(desktop->Notices().size(), 1u);
  EXPECT_EQ(NoticeTexts()[0], "视频保存位置无法写入数据库文件“" + DatabaseUtf8() +
                                  "”（其他原因），本次仍使用这个位置，下次启动需要重新选择。");
}

TEST_F(FailedWritesTest, SettingsAreSavedInOneWriteOrSayWhatFailed) {
  SettingsValues values;
  values.firstDay = "2026-01-10";
  values.quality = "720";
  values.saveCover = true;
  values.autoUpdateHours = 6;
  ASSERT_EQ(WriteSettings(*state, values), "");
  const std::string saved = ReadFileBytes(Database());
  EXPECT_EQ(saved, Utf8ToLocal("[全局存放]\r\n位置=" + SaveFolder().string() +
                               "/\r\n起始日期=2026-01-10\r\n截止日期=\r\n画质=720\r\n保存封面=1\r\n"
                               "保存音乐=0\r\n作品信息表=1\r\n自动更新间隔=6\r\n"));
  const SettingsValues read = ReadSettings(*state);
  EXPECT_EQ(read.firstDay, "2026-01-10");
  EXPECT_EQ(read.lastDay, "");
  EXPECT_EQ(read.quality, "720");
  EXPECT_TRUE(read.saveCover);
  EXPECT_FALSE(read.saveMusic);
  EXPECT_TRUE(read.worksTable);
  EXPECT_EQ(read.autoUpdateHours, 6);

  // The file cannot be replaced: every key stays as it was, and the words say which file.
  fs::rename(Database(), ProgramFolder() / "kept.ini");
  fs::create_directory(Database());
  values.saveMusic = true;
  EXPECT_EQ(LocalToUtf8(WriteSettings(*state, values)),
            "设置没有保存：无法写入数据库文件“" + DatabaseUtf8() + "”（其他原因），各项设置保持原样。");
  fs::remove(Database());
  fs::rename(ProgramFolder() / "kept.ini", Database());
  EXPECT_EQ(ReadFileBytes(Database()), saved);
}

}  // namespace
