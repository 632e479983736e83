// Whatever the service sends, the tool keeps running, its files stay inside the save folder
// and intact, and the button comes back.

#include "tests/workflow/workflow_fixture.h"

namespace {

// Uses the fixture's service, desktop, scratch folder and run helpers as they are.
class HostileServiceTest : public WorkflowFixture {};

TEST_F(HostileServiceTest, NicknamesThatWouldLeaveTheSaveFolder) {
  int seed = 30;
  // Each nickname is a path part that would climb out of the save folder or nest below it. The
  // seed goes 31 to 34, so each author is made anew.
  for (const std::string nickname : {"..", ".", "../../escaped", "a/b"}) {
    SCOPED_TRACE(nickname);
    FakeAuthor author = MakeFakeAuthor(++seed, nickname, 3, 1000);
    service.AddAuthor(author);
    NewRun();
    Collect(service.ShortLink(author.works[0].awemeId));
    EXPECT_EQ(desktop->RowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(r, 3), "假");
    EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 3));
    // Only the database was written; no folder was made anywhere.
    EXPECT_EQ(scratch.Files(), std::vector<std::string>{"program/数据库文件.ini"});
    EXPECT_TRUE(std::filesystem::is_empty(SaveFolder()));
  }
}

TEST_F(HostileServiceTest, TitleWithSlashNamesNoFileElsewhere) {
  FakeAuthor author = MakeFakeAuthor(22, "作者", 3, 1000);
  // Two of the three titles hold path separators. Only the first work's file is expected on disk.
  author.works[1].desc = "../../../逃出去";
  author.works[2].desc = "子目录/文件";
  service.AddAuthor(author);
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(Cell(0, 3), "真");
  EXPECT_EQ(Cell(1, 3), "假");
  EXPECT_EQ(Cell(2, 3), "假");
  EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 2));
  const std::vector<std::string> files = scratch.Files();
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "program/数据库文件.ini");
  // The one video file must begin with "videos/作者/1、", so the slashed titles made no file anywhere
  // else.
  EXPECT_EQ(files[1].rfind("videos/作者/1、", 0), 0u) << files[1];
}

TEST_F(HostileServiceTest, BrokenAnswersEndTheCollectionCleanly) {
  FakeAuthor author = MakeFakeAuthor(23, "作者", 20, 1000);
  service.AddAuthor(author);
  const std::string id = author.works[0].awemeId;
  // rows is the number of rows shown with the fault in place. listings is the number of listing
  // requests this collection made.
  struct Case {
    FakeFaultRule rule;
    int rows;
    int listings;  // a page without works is asked for three times at most
  } cases[] = {
      {{FakeRoute::Detail, FakeFault::BrokenJson, "", -1}, 0, 3},
      {{FakeRoute::Detail, FakeFault::ErrorStatus, "", -1, 502}, 0, 3},
      {{FakeRoute::Detail, FakeFault::Stall, "", -1}, 0, 3},
      {{FakeRoute::Detail, FakeFault::Huge, "", -1}, 20, 4},
      {{FakeRoute::Listing, FakeFault::BrokenJson, author.works[7].awemeId, -1}, 8, 4},
      {{FakeRoute::Listing, FakeFault::CutMidBody, author.works[7].awemeId, -1}, 8, 4},
      {{FakeRoute::Listing, FakeFault::NoMembers, author.works[7].awemeId, -1}, 8, 4},
      {{FakeRoute::Listing, FakeFault::NoMembers, author.works[7].awemeId, 2}, 20, 6},
      {{FakeRoute::Listing, FakeFault::Huge, "", 1}, 20, 4},
  };
  // Worked case: a listing fault keyed to works[7] leaves 8 rows. The same NoMembers fault limited
  // to 2 firings still lets all 20 rows arrive, after 6 listing requests.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.rule.route)) + "/" + std::to_string(int(c.rule.fault)));
    // Each case starts without the database file the previous case wrote.
    std::filesystem::remove(ProgramFolder() / "数据库文件.ini");
    NewRun();
    // Rules left over from the previous case go before the new one is set.
    service.ClearFaults();
    service.Fail(c.rule);
    // The service counts requests over every case, so only the difference made by this collection
    // is checked.
    const int listingsBefore = service.CountRequests(FakeRoute::Listing);
    Collect(service.ShortLink(id));
    EXPECT_EQ(desktop->RowCount(), c.rows);
    EXPECT_EQ(NoticeTexts().back(), SummaryText(c.rows, 0));
    EXPECT_TRUE(desktop->CollectEnabled());
    EXPECT_EQ(service.CountRequests(FakeRoute::Listing) - listingsBefore, c.listings);
  }
}

TEST_F(HostileServiceTest, ThousandsOfWorks) {
  FakeAuthor author = MakeFakeAuthor(24, "多产作者", 1500, 100);
  service.AddAuthor(author);
  // With no pause after each new work, 1500 works finish in test time.
  timings.pauseAfterNewWorkMilliseconds = 0;
  NewRun();
  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 1500);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(1500, 0));
  // works[1499] is the last work. Its record is number 1500: the work's id, one space, then its
  // play address.
  EXPECT_EQ(ReadFileBytes(VideoPath("多产作者", 1499)), FakeVideoBytes(author.works[1499].awemeId, 100));
  EXPECT_EQ(Record("多产作者", 1500), author.works[1499].awemeId + " " + service.PlayUrl(author.works[1499].awemeId));
}

}  // namespace
