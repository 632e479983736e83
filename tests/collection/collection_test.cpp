// Whole collections against the fake service: rows, records, files, notices, the button.

#include <algorithm>

#include "app/service/fetch_page_text.h"
#include "tests/collection/workflow_fixture.h"

namespace {

class CollectionTest : public WorkflowFixture {
 protected:
  CollectionTest() : author(MakeFakeAuthor(7, "旅行的小王", 20, 40000)) { service.AddAuthor(author); }

  // Checks that rows first.. first+count-1 show works[work..] of a, numbered from
  // firstNumber (the row's own number unless given), with records under the nickname and
  // byte-identical files in the author's folder.
  void ExpectListed(const FakeAuthor& a, int firstRow, int work, int count, int firstNumber = 0) {
    if (firstNumber == 0) firstNumber = firstRow + 1;
    for (int i = 0; i < count; ++i) {
      const int row = firstRow + i;
      const int number = firstNumber + i;
      const FakeWork& w = a.works[work + i];
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(Cell(row, 0), std::to_string(number));
      EXPECT_EQ(Cell(row, 1), FakeTitleAsShown(w.desc));
      EXPECT_EQ(Cell(row, 2), w.awemeId);
      EXPECT_EQ(Cell(row, 3), "真");
      EXPECT_EQ(Cell(row, 4), service.PlayUrl(w.awemeId));
      EXPECT_EQ(Record(a.nickname, number), w.awemeId + " " + service.PlayUrl(w.awemeId));
      EXPECT_EQ(ReadFileBytes(VideoPath(a.nickname, row)), FakeVideoBytes(w.awemeId, w.videoSize));
    }
  }

  // The names of the files in the author's folder, sorted.
  std::vector<std::string> FolderFiles(const std::string& nickname) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder() / nickname)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The file names the works of a get, numbered from firstNumber, sorted.
  static std::vector<std::string> FileNames(const FakeAuthor& a, int firstNumber) {
    std::vector<std::string> names;
    for (size_t i = 0; i < a.works.size(); ++i) {
      names.push_back(std::to_string(firstNumber + i) + "、" + FakeTitleAsSaved(a.works[i].desc) + ".mp4");
    }
    for (const char* table : kWorksTableNames) names.push_back(table);
    std::sort(names.begin(), names.end());
    return names;
  }

  FakeAuthor author;
};

TEST_F(CollectionTest, FirstCollectionOfTwentyWorks) {
  Collect(service.ShortLink(author.works[0].awemeId));

  ASSERT_EQ(desktop->RowCount(), 20);
  ExpectListed(author, 0, 0, 20);
  ASSERT_EQ(desktop->ColumnCount(), 5);
  const char* captions[] = {"编号", "标题", "ID", "下载", "无水印地址"};
  const int widths[] = {60, 100, 100, 60, 350};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(LocalToUtf8(desktop->Rows().Column(c).caption), captions[c]);
    EXPECT_EQ(desktop->Rows().Column(c).width, widths[c]);
  }
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(std::filesystem::path(LocalToUtf8(desktop->RowFile(row))).lexically_normal(),
              VideoPath(author.nickname, row));
  }
  // Twenty videos, the two works tables and the database, and no temporary file anywhere.
  EXPECT_EQ(scratch.Files().size(), 23u);
  EXPECT_EQ(NoticeTexts(), (std::vector<std::string>{"当前作者数据已采集完毕，正在进行作品下载",
                                                    SummaryText(20, 0)}));
  EXPECT_EQ(LastCollection()->listed, 20);
  EXPECT_EQ(LastCollection()->failed, 0);
  EXPECT_EQ(LocalToUtf8(desktop->CollectCaption()), "采集");
  EXPECT_TRUE(desktop->CollectEnabled());

  // Pages of eight located at the pasted work, each next page at the last item read, with
  // the create_time of the last new work.
  const auto& w = author.works;
  EXPECT_EQ(LocatedIds(), (std::vector<std::string>{w[0].awemeId, w[7].awemeId, w[14].awemeId,
                                                     w[19].awemeId}));
  EXPECT_EQ(LocatedCursors()[1], std::to_string(w[7].createTime) + "000");
  EXPECT_EQ(LocatedCursors()[3], std::to_string(w[19].createTime) + "000");
  for (const FakeRequest& r : service.Requests()) {
    if (r.route != FakeRoute::Video) {
      EXPECT_EQ(r.userAgent, kBrowserUserAgent) << r.target;
    }
  }
}

TEST_F(CollectionTest, LaterCollectionsTakeOnlyNewWorks) {
  Collect(service.ShortLink(author.works[0].awemeId));
  std::vector<FakeWork> fresh = MakeFakeAuthor(8, "x", 3, 20000).works;
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i].createTime = author.works[0].createTime + 300 - i;
  service.PublishWorks(author.secUid, fresh);
  FakeAuthor now = author;
  now.works.insert(now.works.begin(), fresh.begin(), fresh.end());

  // Same run: rows go on under the same five columns, keys after the author's highest; the
  // summary tells of this collection.
  Collect(service.DesktopLink(fresh[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 23);
  EXPECT_EQ(desktop->ColumnCount(), 5);
  ExpectListed(now, 20, 0, 3, 21);
  ExpectListed(author, 0, 0, 20);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 0));
  EXPECT_EQ(LastCollection()->listed, 3);

  // A new run over the same database: the earlier works are known from it, and the new
  // ones are numbered after the author's highest key, so no record is written over.
  std::vector<FakeWork> newer = MakeFakeAuthor(9, "x", 2, 20000).works;
  for (size_t i = 0; i < newer.size(); ++i) newer[i].createTime = fresh[0].createTime + 300 - i;
  service.PublishWorks(author.secUid, newer);
  now.works.insert(now.works.begin(), newer.begin(), newer.end());
  NewRun();
  Collect(service.ShortLink(newer[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 2);
  ExpectListed(now, 0, 0, 2, 24);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(2, 0));
  for (int key = 1; key <= 20; ++key) {
    const std::string& id = author.works[key - 1].awemeId;
    EXPECT_EQ(Record(author.nickname, key), id + " " + service.PlayUrl(id)) << key;
  }
  EXPECT_EQ(Record(author.nickname, 21), fresh[0].awemeId + " " + service.PlayUrl(fresh[0].awemeId));
  EXPECT_EQ(FolderFiles(author.nickname).size(), 25u + 2u) << "25 videos and the works tables";
}

TEST_F(CollectionTest, SecondAuthorInTheSameRun) {
  FakeAuthor other = MakeFakeAuthor(11, "美食家阿杰", 4, 30000);
  service.AddAuthor(other);
  Collect(service.ShortLink(author.works[0].awemeId));
  Collect(service.ShortLink(other.works[0].awemeId));

  // The second author's numbers count its own works, from 1, whatever its rows' places.
  ASSERT_EQ(desktop->RowCount(), 24);
  EXPECT_EQ(desktop->ColumnCount(), 5);
  ExpectListed(other, 20, 0, 4, 1);
  ExpectListed(author, 0, 0, 20);
  EXPECT_EQ(Record(author.nickname, 21), "");
  EXPECT_EQ(Record(other.nickname, 5), "");
  // The verify pass of the second collection visits its own rows only, in its own
  // author's folder: each folder holds exactly its author's videos.
  EXPECT_EQ(FolderFiles(author.nickname), FileNames(author, 1));
  EXPECT_EQ(FolderFiles(other.nickname), FileNames(other, 1));
  for (const FakeWork& w : author.works) EXPECT_EQ(VideoRequestsFor(w.awemeId), 1);
  const std::vector<std::string> notices = NoticeTexts();
  EXPECT_EQ(notices, (std::vector<std::string>{"当前作者数据已采集完毕，正在进行作品下载", SummaryText(20, 0),
                                               "当前作者数据已采集完毕，正在进行作品下载", SummaryText(4, 0)}));
  EXPECT_EQ(LastCollection()->failed, 0);
}

TEST_F(CollectionTest, PagesWithKnownWorksAmongNewOnes) {
  const auto& w = author.works;
  // Known from before: the last item of the first page and the first of the third.
  state->seenSet.Add(w[7].awemeId);
  state->seenSet.Add(w[14].awemeId);
  Collect(service.ShortLink(w[0].awemeId));

  ASSERT_EQ(desktop->RowCount(), 18);
  EXPECT_EQ(Cell(6, 2), w[6].awemeId);
  EXPECT_EQ(Cell(7, 2), w[8].awemeId);
  // After the first page the cursor is that of w[6], the last new work, not of w[7].
  EXPECT_EQ(LocatedIds()[1], w[7].awemeId);
  EXPECT_EQ(LocatedCursors()[1], std::to_string(w[6].createTime) + "000");
  EXPECT_EQ(LocatedIds()[2], w[14].awemeId);
  EXPECT_EQ(LocatedCursors()[2], std::to_string(w[13].createTime) + "000");
  EXPECT_EQ(NoticeTexts().back(), SummaryText(18, 0));
}

TEST_F(CollectionTest, FilesAlreadyOnDisk) {
  const auto& w = author.works;
  // Rows 1 and 2 will carry these names: one finished, one left empty by a failed run.
  std::filesystem::create_directories(SaveFolder() / author.nickname);
  const auto kept = SaveFolder() / author.nickname / ("1、" + FakeTitleAsSaved(w[0].desc) + ".mp4");
  const auto empty = SaveFolder() / author.nickname / ("2、" + FakeTitleAsSaved(w[1].desc) + ".mp4");
  WriteFileBytes(kept, "kept");
  WriteFileBytes(empty, "");
  Collect(service.ShortLink(w[0].awemeId));

  EXPECT_EQ(ReadFileBytes(kept), "kept");
  EXPECT_EQ(VideoRequestsFor(w[0].awemeId), 0);
  EXPECT_EQ(Cell(0, 3), "真");
  EXPECT_EQ(ReadFileBytes(empty), FakeVideoBytes(w[1].awemeId, w[1].videoSize));
  EXPECT_EQ(VideoRequestsFor(w[1].awemeId), 1);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(20, 0));
}

TEST_F(CollectionTest, VideoThatFailsOnceIsFetchedAgainAndCountsAsDownloaded) {
  const FakeWork& once = author.works[4];
  const FakeWork& always = author.works[9];
  const FakeWork& errorPage = author.works[12];
  // Cut once on every address, so the first download gets nothing from any of them.
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, once.awemeId,
                static_cast<int>(service.PlayUrls(once.awemeId).size())});
  service.Fail({FakeRoute::Video, FakeFault::Stall, always.awemeId, -1});
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, errorPage.awemeId, -1, 403});
  Collect(service.ShortLink(author.works[0].awemeId));

  EXPECT_EQ(Cell(4, 3), "真");
  EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, 4)), FakeVideoBytes(once.awemeId, once.videoSize));
  EXPECT_EQ(Cell(9, 3), "假");
  EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, 9)), "");
  EXPECT_EQ(Cell(12, 3), "假");
  EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, 12)), "") << "an error page is no video";
  EXPECT_EQ(LastCollection()->failed, 2);
  const std::vector<std::string> notices = NoticeTexts();
  EXPECT_NE(std::find(notices.begin(), notices.end(),
                      "编号5下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。"),
            notices.end());
  EXPECT_EQ(notices.back(), SummaryText(20, 2));
  // Each "假" row tells what every address answered on the last try.
  auto tooltip = [&](const FakeWork& w, const std::string& why) {
    std::string lines;
    for (size_t k = 1; k <= service.PlayUrls(w.awemeId).size(); ++k) {
      lines += (k > 1 ? "\n" : "") + std::string("地址") + std::to_string(k) + "：" + why;
    }
    return lines;
  };
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(9)), tooltip(always, "停滞超时"));
  EXPECT_EQ(LocalToUtf8(desktop->RowTooltip(12)), tooltip(errorPage, "HTTP 403"));
  EXPECT_EQ(desktop->RowTooltip(4), "");
}

// What broken transfers kept of an owed work's video stays until the work is whole: a
// collection whose listing stops before the work leaves it, and the next one that meets the
// work asks only for the rest.
TEST_F(CollectionTest, AnOwedWorksPartialOutlivesACollectionThatDoesNotReachIt) {
  const FakeWork& owed = author.works[10];  // on the second page
  const std::filesystem::path folder = SaveFolder() / author.nickname;
  const auto partials = [&] {
    std::vector<std::pair<std::string, std::uintmax_t>> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".trawlix-partial-", 0) == 0) found.emplace_back(name, entry.file_size());
    }
    return found;
  };
  // The first collection: every transfer of the work is cut, so it ends owed with a part.
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, owed.awemeId, -1});
  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(Cell(10, 3), "假");
  const auto kept = partials();
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_GT(kept[0].second, 0u);
  ASSERT_LT(kept[0].second, owed.videoSize);

  // The second: the listing stops at its second page, which the service refuses, before
  // the owed work.
  service.ClearFaults();
  service.Fail({FakeRoute::Listing, FakeFault::ErrorStatus, author.works[7].awemeId, -1});
  NewRun();
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(partials(), kept) << "the owed work's partial went";

  // The third meets the work and continues it from where the part ends.
  service.ClearFaults();
  NewRun();
  const size_t before = service.Requests().size();
  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "11");
  EXPECT_EQ(Cell(0, 3), "真");
  EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, 0)), FakeVideoBytes(owed.awemeId, owed.videoSize));
  const std::vector<FakeRequest> requests = service.Requests();
  std::vector<FakeRequest> asked;
  for (size_t i = before; i < requests.size(); ++i) {
    const FakeRequest& r = requests[i];
    if (r.route == FakeRoute::Video && r.target.find(owed.awemeId) != std::string::npos) asked.push_back(r);
  }
  // Its address, and where it leads: each asked only for the rest.
  ASSERT_FALSE(asked.empty());
  for (const FakeRequest& r : asked) {
    EXPECT_NE(r.head.find("Range: bytes=" + std::to_string(kept[0].second) + "-"), std::string::npos)
        << r.head;
  }
  EXPECT_TRUE(partials().empty());
}

}  // namespace
