// Whatever the service sends, the tool keeps running, its files stay inside the save folder
// and intact, and the button comes back.

#include <algorithm>

#include "tests/collection/workflow_fixture.h"

namespace {

class HostileServiceTest : public WorkflowFixture {};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Checks that the save folder holds exactly one video per work of author, each whole, under
// the names given (folder, then file name per work in listing order).
void ExpectVideosIn(const ScratchFolder& scratch, const FakeAuthor& author, const std::string& folder,
                    const std::vector<std::string>& names) {
  std::vector<std::string> expected = {"program/数据库文件.ini"};
  for (const std::string& name : names) expected.push_back("videos/" + folder + "/" + name);
  for (const char* table : kWorksTableNames) expected.push_back("videos/" + folder + "/" + table);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(scratch.Files(), expected);
  for (size_t i = 0; i < names.size(); ++i) {
    const FakeWork& w = author.works[i];
    EXPECT_EQ(ReadFileBytes(scratch.Path() / "videos" / folder / names[i]), FakeVideoBytes(w.awemeId, w.videoSize))
        << names[i];
  }
}

TEST_F(HostileServiceTest, NicknamesThatNoFolderCouldHoldGetACleanFolder) {
  const struct {
    std::string nickname;
    std::string folder;  // empty: the author's sec_uid
  } cases[] = {
      {"..", ""},
      {".", ""},
      {"", ""},
      {"../../escaped", "／..／escaped"},
      {"a/b", "a／b"},
      {"作者:\"一号\"?", "作者：＂一号＂？"},
      {"CON", "_CON"},
      {"第一行\r\n第二行", "第一行 第二行"},
  };
  int seed = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nickname);
    std::filesystem::remove_all(SaveFolder());
    std::filesystem::create_directories(SaveFolder());
    std::filesystem::remove(ProgramFolder() / "数据库文件.ini");
    FakeAuthor author = MakeFakeAuthor(++seed, c.nickname, 3, 1000);
    service.AddAuthor(author);
    NewRun();
    Collect(service.ShortLink(author.works[0].awemeId));
    ASSERT_EQ(desktop->RowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(r, 3), "真");
    EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 0));
    // The database keeps the nickname as the service sent it.
    EXPECT_EQ(Record(c.nickname, 1), author.works[0].awemeId + " " + service.PlayUrl(author.works[0].awemeId));
    std::vector<std::string> names;
    for (int r = 0; r < 3; ++r) names.push_back(std::to_string(r + 1) + "、" + FakeTitleAsSaved(author.works[r].desc) + ".mp4");
    ExpectVideosIn(scratch, author, c.folder.empty() ? author.secUid : c.folder, names);
  }
}

TEST_F(HostileServiceTest, TitlesThatNoFileCouldHoldAreSavedUnderCleanNames) {
  FakeAuthor author = MakeFakeAuthor(22, "作者/甲", 9, 1000);
  const struct {
    std::string title;
    std::string name;  // after the number and "、"; empty: the work id
  } cases[] = {
      {"第一行\r\n第二行\t制表", "第一行 第二行 制表"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a／b＼c：d＊e？f＂g＜h＞i｜j"},
      {"../../../逃出去", "..／..／..／逃出去"},
      {Repeat("长", 300), Repeat("长", 82)},
      {Repeat("\U0001F602", 300), Repeat("？", 82)},
      {"", ""},
      {"\r\n", ""},
      {"한국어 ภาษาไทย", "？？？ ？？？？？？？"},
      {"a  b", "a  b"},
  };
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(cases); ++i) {
    author.works[i].desc = cases[i].title;
    const std::string name = cases[i].name.empty() ? author.works[i].awemeId : cases[i].name;
    names.push_back(std::to_string(i + 1) + "、" + name + ".mp4");
  }
  service.AddAuthor(author);
  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 9);
  for (int r = 0; r < 9; ++r) EXPECT_EQ(Cell(r, 3), "真") << "row " << r;
  EXPECT_EQ(NoticeTexts().back(), SummaryText(9, 0));
  ExpectVideosIn(scratch, author, "作者／甲", names);
  // Each video was fetched once: no name was refused, so nothing was fetched again.
  for (const FakeWork& w : author.works) EXPECT_EQ(VideoRequestsFor(w.awemeId), 1);
}

TEST_F(HostileServiceTest, BrokenAnswersEndTheCollectionCleanly) {
  FakeAuthor author = MakeFakeAuthor(23, "作者", 20, 1000);
  service.AddAuthor(author);
  const std::string id = author.works[0].awemeId;
  const std::string lookupRefused = "抖音服务拒绝了作品查询（";
  const std::string listingRefused = "抖音服务拒绝了后面的作品列表（";
  const std::string unreachable = "连接不上抖音服务";
  const std::string listingUnreachable = "作品列表中途连接不上抖音服务，本次列出了8个作品";
  struct Case {
    FakeFaultRule rule;
    int rows;
    int listings;  // a refused page is asked for three times at most
    // How the last notice starts: the lookup's own notice when no author came, else the
    // summary followed by why the listing stopped (empty: it did not).
    std::string notice;
  } cases[] = {
      {{FakeRoute::Detail, FakeFault::BrokenJson, "", -1}, 0, 0, lookupRefused + "返回的不是数据）"},
      {{FakeRoute::Detail, FakeFault::ErrorStatus, "", -1, 502}, 0, 0, lookupRefused + "返回错误 HTTP 502）"},
      {{FakeRoute::Detail, FakeFault::NoMembers, "", -1}, 0, 0, lookupRefused + "只返回了状态，没有内容）"},
      {{FakeRoute::Detail, FakeFault::Stall, "", -1}, 0, 0, unreachable},
      {{FakeRoute::Detail, FakeFault::Huge, "", -1}, 20, 4, SummaryText(20, 0)},
      {{FakeRoute::Listing, FakeFault::BrokenJson, author.works[7].awemeId, -1}, 8, 4,
       SummaryText(8, 0) + listingRefused + "返回的不是数据），本次列出了8个作品"},
      {{FakeRoute::Listing, FakeFault::CutMidBody, author.works[7].awemeId, -1}, 8, 4,
       SummaryText(8, 0) + listingUnreachable},
      // A page that says no more follow, though without works, ends the listing.
      {{FakeRoute::Listing, FakeFault::NoMembers, author.works[7].awemeId, -1}, 8, 2, SummaryText(8, 0)},
      {{FakeRoute::Listing, FakeFault::BrokenJson, author.works[7].awemeId, 2}, 20, 6, SummaryText(20, 0)},
      {{FakeRoute::Listing, FakeFault::Huge, "", 1}, 20, 4, SummaryText(20, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.rule.route)) + "/" + std::to_string(int(c.rule.fault)));
    std::filesystem::remove(ProgramFolder() / "数据库文件.ini");
    NewRun();
    service.ClearFaults();
    service.Fail(c.rule);
    const int listingsBefore = service.CountRequests(FakeRoute::Listing);
    CollectUntilTheEnd(service.ShortLink(id));
    EXPECT_EQ(desktop->RowCount(), c.rows);
    ASSERT_FALSE(NoticeTexts().empty());
    EXPECT_EQ(NoticeTexts().back().rfind(c.notice, 0), 0u) << NoticeTexts().back();
    if (c.notice == SummaryText(c.rows, 0)) {
      EXPECT_EQ(NoticeTexts().back(), c.notice);
    }
    EXPECT_TRUE(desktop->CollectEnabled());
    EXPECT_EQ(service.CountRequests(FakeRoute::Listing) - listingsBefore, c.listings);
    EXPECT_TRUE(desktop->Messages().empty());
  }
}

TEST_F(HostileServiceTest, ThousandsOfWorks) {
  FakeAuthor author = MakeFakeAuthor(24, "多产作者", 1500, 100);
  service.AddAuthor(author);
  timings.pauseAfterNewWorkMilliseconds = 0;
  NewRun();
  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 1500);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(1500, 0));
  EXPECT_EQ(ReadFileBytes(VideoPath("多产作者", 1499)), FakeVideoBytes(author.works[1499].awemeId, 100));
  EXPECT_EQ(Record("多产作者", 1500), author.works[1499].awemeId + " " + service.PlayUrl(author.works[1499].awemeId));
}

}  // namespace
