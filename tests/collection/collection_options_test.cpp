// What the options of "全局存放" make of whole collections: a date range at its edges, covers
// and music as parts of a work, the works tables, and the notices of values that are none.

#include <algorithm>
#include <map>

#include "app/saving/file_names.h"
#include "app/saving/works_table.h"
#include "app/store/collection_options.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

// 2026-01-10 00:00:00 Beijing time.
constexpr int64_t kFirstDay = 1767974400;
constexpr int64_t kDay = 86400;

class CollectionOptionsTest : public WorkflowFixture {
 protected:
  void SetOption(std::string_view key, const std::string& value) {
    WriteProfileValue(state->Database().Path(), kGlobalSection, key, Utf8ToLocal(value));
  }

  // The file of a work's part in the author folder: "<number>、<title><tail>".
  fs::path PartPath(const FakeAuthor& a, int number, const FakeWork& w, const std::string& tail) const {
    return SaveFolder() / a.nickname /
           LocalToUtf8(WorkFileName(std::to_string(number), Utf8ToLocal(FakeTitleAsShown(w.desc)),
                                    Utf8ToLocal(tail), w.awemeId));
  }

  std::vector<std::string> RowIds() const {
    std::vector<std::string> ids;
    for (int r = 0; r < desktop->RowCount(); ++r) ids.push_back(Cell(r, 2));
    return ids;
  }

  std::vector<WorksTableRow> Table(const FakeAuthor& a) const {
    return ReadWorksTable(Utf8ToLocal((SaveFolder() / a.nickname).string()));
  }
};

// An author made around the range 2026-01-10 .. 2026-01-12: a pinned old work heading the
// first page, a work at the first second after the range, at its last second, inside it, at
// its first second, at the second before it, and older ones.
FakeAuthor AuthorAroundTheRange() {
  FakeAuthor a = MakeFakeAuthor(31, "日期作者", 20, 3000);
  const int64_t times[] = {kFirstDay - 100 * kDay, kFirstDay + 3 * kDay, kFirstDay + 3 * kDay - 1,
                           kFirstDay + kDay + kDay / 2, kFirstDay, kFirstDay - 1};
  for (size_t i = 0; i < a.works.size(); ++i) {
    a.works[i].createTime = i < 6 ? times[i] : kFirstDay - static_cast<int64_t>(i) * kDay;
  }
  a.works[0].pinned = true;
  return a;
}

TEST_F(CollectionOptionsTest, TheDateRangeTakesItsEdgesAndNothingElse) {
  const FakeAuthor a = AuthorAroundTheRange();
  service.AddAuthor(a);
  SetOption(kFirstDayKey, "2026-01-10");
  SetOption(kLastDayKey, "2026-01-12");
  Collect(service.ShortLink(a.works[0].awemeId));

  // 23:59:59 of the last day and 00:00:00 of the first are in; the second after and the
  // second before are not, nor the pinned old work.
  EXPECT_EQ(RowIds(), (std::vector<std::string>{a.works[2].awemeId, a.works[3].awemeId, a.works[4].awemeId}));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(r, 3), "真");
  // The first page held works older than the range beside newer ones, so the next was
  // asked; that one was older through and through, and the listing stopped there.
  EXPECT_EQ(LocatedIds(), (std::vector<std::string>{a.works[0].awemeId, a.works[7].awemeId}));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 0, "日期范围之外的作品12个，没有采集。"));
  EXPECT_EQ(LastCollection()->leftOutByDate, 12);
  for (size_t i : {0u, 1u, 5u, 6u}) {
    EXPECT_TRUE(state->seenSet.Add(a.works[i].awemeId)) << "work " << i << " stays unseen";
  }

  // Without the range, a later collection takes what the range left out.
  SetOption(kFirstDayKey, "");
  SetOption(kLastDayKey, "");
  NewRun();
  Collect(service.ShortLink(a.works[0].awemeId));
  EXPECT_EQ(desktop->RowCount(), 17);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(17, 0));
  std::vector<std::string> taken = RowIds();
  EXPECT_EQ(std::count(taken.begin(), taken.end(), a.works[3].awemeId), 0);
  EXPECT_EQ(std::count(taken.begin(), taken.end(), a.works[0].awemeId), 1);
  EXPECT_EQ(std::count(taken.begin(), taken.end(), a.works[19].awemeId), 1);
}

TEST_F(CollectionOptionsTest, ARangeThatExcludesEverything) {
  const FakeAuthor a = AuthorAroundTheRange();
  service.AddAuthor(a);
  const struct {
    const char* what;
    std::string_view key;
    const char* day;
    size_t pagesAsked;
    int leftOut;
  } cases[] = {
      // Every work older: the first page (its pinned work aside) ends the listing.
      {"starts after every work", kFirstDayKey, "2030-01-01", 1, 8},
      // Every work newer: nothing ends the listing before its last work, asked at as always.
      {"ends before every work", kLastDayKey, "2000-01-01", 4, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetOption(kFirstDayKey, "");
    SetOption(kLastDayKey, "");
    SetOption(c.key, c.day);
    const size_t asked = LocatedIds().size();
    Collect(service.ShortLink(a.works[0].awemeId));
    EXPECT_EQ(desktop->RowCount(), 0);
    EXPECT_EQ(LocatedIds().size() - asked, c.pagesAsked);
    EXPECT_EQ(NoticeTexts().back(),
              SummaryText(0, 0, "日期范围之外的作品" + std::to_string(c.leftOut) + "个，没有采集。"));
    EXPECT_EQ(state->Database().SectionNames().size(), 1u) << "nothing recorded";
  }
}

TEST_F(CollectionOptionsTest, ValuesThatAreNoneAreSaidAndTheDefaultsUsed) {
  const FakeAuthor a = MakeFakeAuthor(32, "设置作者", 2, 3000);
  service.AddAuthor(a);
  SetOption(kFirstDayKey, "2026-1-1");
  SetOption(kSaveCoverKey, "是");
  Collect(service.ShortLink(a.works[0].awemeId));
  const std::vector<std::string> notices = NoticeTexts();
  ASSERT_GE(notices.size(), 3u);
  EXPECT_EQ(notices[0],
            "配置文件[全局存放]中的“起始日期”值“2026-1-1”不是 YYYY-MM-DD 格式的日期（北京时间），"
            "本次采集这一端不限日期。");
  EXPECT_EQ(notices[1], "配置文件[全局存放]中的“保存封面”值“是”只能是 1 或 0，本次采集按 0。");
  EXPECT_EQ(notices.back(), SummaryText(2, 0));
  EXPECT_FALSE(fs::exists(PartPath(a, 1, a.works[0], "_封面.jpeg")));
}

TEST_F(CollectionOptionsTest, CoversAndMusicArePartsOfTheirWork) {
  FakeAuthor a = MakeFakeAuthor(33, "封面作者", 3, 3000);
  MakeFakeImagePost(a.works[2], 2);
  service.AddAuthor(a);
  SetOption(kSaveCoverKey, "1");
  SetOption(kSaveMusicKey, "1");
  // The first work's cover is refused for now, the second's music cut short each time.
  FakeFaultRule cover;
  cover.route = FakeRoute::Cover;
  cover.key = FakeCoverKey(a.works[0].awemeId);
  cover.status = 403;
  cover.times = -1;
  service.Fail(cover);
  FakeFaultRule music;
  music.route = FakeRoute::Music;
  music.fault = FakeFault::CutMidBody;
  music.key = a.works[1].awemeId;
  music.times = -1;
  service.Fail(music);
  Collect(service.ShortLink(a.works[0].awemeId));

  ASSERT_EQ(desktop->RowCount(), 3);
  EXPECT_EQ(Cell(0, 3), "假");
  EXPECT_EQ(Cell(1, 3), "假");
  EXPECT_EQ(Cell(2, 3), "真");
  const std::string coverTip = LocalToUtf8(desktop->RowTooltip(0));
  EXPECT_EQ(coverTip.rfind("封面：\n  地址1：HTTP 403", 0), 0u) << coverTip;
  const std::string musicTip = LocalToUtf8(desktop->RowTooltip(1));
  EXPECT_EQ(musicTip.rfind("音乐：\n  地址1：", 0), 0u) << musicTip;
  EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 2));
  // The video came, and what did come of the others; no cut music under its name.
  EXPECT_EQ(ReadFileBytes(VideoPath(a.nickname, 0)), FakeVideoBytes(a.works[0].awemeId, 3000));
  EXPECT_FALSE(fs::exists(PartPath(a, 1, a.works[0], "_封面.jpeg")));
  EXPECT_EQ(ReadFileBytes(PartPath(a, 1, a.works[0], "_音乐.mp3")), FakeMusicBytes(a.works[0].awemeId));
  EXPECT_TRUE(ReadFileBytes(PartPath(a, 2, a.works[1], "_音乐.mp3")).empty());
  // The image post: its pictures, its cover (typed from the bytes) and its music.
  EXPECT_EQ(ReadFileBytes(PartPath(a, 3, a.works[2], "_封面.jpeg")), FakeCoverBytes(a.works[2].awemeId));
  EXPECT_EQ(ReadFileBytes(PartPath(a, 3, a.works[2], "_1." + FakePictureExtension(a.works[2].pictures[0].type))),
            FakePictureBytesOf(a.works[2], 0));

  // The next collection meets the first page again and completes what is missing, under
  // the works' numbers; the whole work is left alone.
  service.ClearFaults();
  NewRun();
  Collect(service.ShortLink(a.works[0].awemeId));
  EXPECT_EQ(RowIds(), (std::vector<std::string>{a.works[0].awemeId, a.works[1].awemeId}));
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 3), "真");
  EXPECT_EQ(Cell(1, 3), "真");
  EXPECT_EQ(ReadFileBytes(PartPath(a, 1, a.works[0], "_封面.jpeg")), FakeCoverBytes(a.works[0].awemeId));
  EXPECT_EQ(ReadFileBytes(PartPath(a, 2, a.works[1], "_音乐.mp3")), FakeMusicBytes(a.works[1].awemeId));
  EXPECT_EQ(fs::path(LocalToUtf8(desktop->RowFile(0))).lexically_normal(), VideoPath(a.nickname, 0))
      << "the row still opens its video";
}

TEST_F(CollectionOptionsTest, TheWorksTableHoldsEveryRecordedWorkOnce) {
  FakeAuthor a = MakeFakeAuthor(34, "表格作者", 4, 3000);
  a.works[1].desc = "=HYPERLINK(\"http://x/\",\"点\"), \"引号\"\r\n第二行";
  a.works[2].pinned = true;
  MakeFakeImagePost(a.works[3], 2);
  service.AddAuthor(a);
  Collect(service.ShortLink(a.works[0].awemeId));

  const std::vector<WorksTableRow> first = Table(a);
  ASSERT_EQ(first.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const FakeWork& w = a.works[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(first[i][kTableNumber], std::to_string(i + 1));
    EXPECT_EQ(first[i][kTableWorkId], w.awemeId);
    EXPECT_EQ(first[i][kTableTitle], FakeTitleAsShown(w.desc));
    EXPECT_EQ(first[i][kTablePublished], LocalToUtf8(BeijingTimeText(std::to_string(w.createTime))));
    EXPECT_EQ(first[i][kTableKind], i == 3 ? "图文" : "视频");
    EXPECT_EQ(first[i][kTableResolution], "720x1280");
    EXPECT_EQ(first[i][kTableLikes], "20381");
    EXPECT_EQ(first[i][kTableComments], "312");
    EXPECT_EQ(first[i][kTableSaves], "871");
    EXPECT_EQ(first[i][kTableShares], "102");
    EXPECT_EQ(first[i][kTableHashtags], "#日常");
    EXPECT_EQ(first[i][kTablePinned], i == 2 ? "是" : "否");
    EXPECT_EQ(first[i][kTableAddress], LocalToUtf8(service.Endpoints().WorkAddress(w.awemeId)));
    EXPECT_EQ(first[i][kTableFile], VideoPath(a.nickname, i).filename().string());
  }
  const std::string csv = ReadFileBytes(SaveFolder() / a.nickname / "作品信息.csv");
  EXPECT_NE(csv.find("\"'=HYPERLINK(\"\"http://x/\"\",\"\"点\"\"), \"\"引号\"\"\r\n第二行\""), std::string::npos);

  // A collection ended by a kill: records of works new then, no table of them, one video
  // missing (and one work the service has since taken down). The next collection writes
  // the table whole again: the earlier rows, each work once, the new and owed works met.
  std::vector<FakeWork> fresh = MakeFakeAuthor(35, "x", 2, 3000).works;
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i].createTime = a.works[0].createTime + 100 - i;
  service.PublishWorks(a.secUid, fresh);
  const Text nickname = Utf8ToLocal(a.nickname);
  ASSERT_TRUE(state->Database().AddWorkRecord(nickname, 5, fresh[1].awemeId, "https://gone/1"));
  ASSERT_TRUE(state->Database().AddWorkRecord(nickname, 6, "7999999999999999999", "https://gone/2"));
  NewRun();
  Collect(service.ShortLink(fresh[0].awemeId));
  const std::vector<WorksTableRow> second = Table(a);
  std::vector<std::string> ids;
  for (const WorksTableRow& row : second) ids.push_back(row[kTableNumber] + " " + row[kTableWorkId]);
  EXPECT_EQ(ids, (std::vector<std::string>{"1 " + a.works[0].awemeId, "2 " + a.works[1].awemeId,
                                           "3 " + a.works[2].awemeId, "4 " + a.works[3].awemeId,
                                           "5 " + fresh[1].awemeId, "6 7999999999999999999",
                                           "7 " + fresh[0].awemeId}));
  EXPECT_EQ(second[4][kTableTitle], FakeTitleAsShown(fresh[1].desc)) << "an owed work met gets its figures";
  EXPECT_EQ(second[5][kTableTitle], "") << "a record no listing met keeps what the record knows";
  EXPECT_EQ(second[5][kTableAddress], LocalToUtf8(service.Endpoints().WorkAddress("7999999999999999999")));
  EXPECT_EQ(second[1], first[1]) << "an earlier row stays as it was";

  // Off, the tables are left as they are.
  SetOption(kWorksTableKey, "0");
  const std::string before = ReadFileBytes(SaveFolder() / a.nickname / "作品信息.jsonl");
  service.PublishWorks(a.secUid, MakeFakeAuthor(36, "x", 1, 3000).works);
  NewRun();
  Collect(service.ShortLink(fresh[0].awemeId));
  EXPECT_EQ(ReadFileBytes(SaveFolder() / a.nickname / "作品信息.jsonl"), before);
}

// 分辨率 is the size of the video saved: the chosen rung's, and for a work without a ladder
// play_addr's (the fake states it there and in video.width and video.height, as real
// answers do).
TEST_F(CollectionOptionsTest, TheWorksTableShowsTheSizeOfEachVideoSaved) {
  FakeAuthor a = MakeFakeAuthor(37, "分辨率作者", 3, 3000);
  a.works[1].noLadder = true;
  a.works[1].width = 1920;
  a.works[1].height = 1080;
  a.works[2].ladder.resize(2);
  a.works[2].ladder[1].width = 720;
  a.works[2].ladder[1].height = 1280;
  service.AddAuthor(a);
  Collect(service.ShortLink(a.works[0].awemeId));

  const std::vector<WorksTableRow> table = Table(a);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0][kTableResolution], "720x1280") << "play_addr's own rungs";
  EXPECT_EQ(table[1][kTableResolution], "1920x1080") << "no ladder";
  EXPECT_EQ(table[2][kTableResolution], "1080x1920") << "the rung saved, not video.width";
  EXPECT_EQ(ReadFileBytes(VideoPath(a.nickname, 1)), FakeVideoBytes(a.works[1].awemeId, 3000))
      << "a work without a ladder is saved from play_addr";
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(r, 3), "真") << r;
}

}  // namespace
