// "更新全部作者": every author of the database collected again, from the newest work on the
// author's page (a scripted page here; tests/browser has the real one), one after another,
// with one summary at the end.

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/messages/page_route_texts.h"
#include "app/store/author_sections.h"
#include "tests/collection/scripted_page.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

// What a folder holds: each file's name and bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadFileBytes(entry.path());
  }
  return files;
}

class UpdateAllTest : public WorkflowFixture {
 protected:
  UpdateAllTest()
      : a(MakeFakeAuthor(31, "小李", 30, 3000)),
        b(MakeFakeAuthor(32, "阿强", 12, 3000)),
        c(MakeFakeAuthor(33, "小雨", 5, 3000)) {
    for (const FakeAuthor* x : {&a, &b, &c}) service.AddAuthor(*x);
    page = std::make_shared<ScriptedPage>(service, a, 8);
    page->Replace(b);
    page->Replace(c);
    Wire();
  }

  void Wire() {
    workflow->makePageSource = [this] { return page; };
  }

  // A first collection of each author, from its newest work, in a run of its own.
  void CollectFirst(const std::vector<const FakeAuthor*>& authors) {
    for (const FakeAuthor* x : authors) {
      Collect(service.ShortLink(x->works[0].awemeId));
      ASSERT_EQ(LastCollection()->listed, static_cast<int>(x->works.size()));
    }
  }

  // Works newer than any of x's, published to the fake and its page; x learns them too.
  std::vector<FakeWork> Publish(FakeAuthor& x, int seed, int count) {
    std::vector<FakeWork> works = MakeFakeAuthor(seed, "x", count, 3000).works;
    for (size_t i = 0; i < works.size(); ++i) {
      works[i].createTime = x.works[0].createTime + 1000 - static_cast<std::int64_t>(i);
    }
    service.PublishWorks(x.secUid, works);
    x.works.insert(x.works.begin(), works.begin(), works.end());
    page->Replace(x);
    return works;
  }

  fs::path VideoOf(const FakeAuthor& x, int number, const FakeWork& w) const {
    return SaveFolder() / x.nickname /
           (std::to_string(number) + "、" + FakeTitleAsSaved(w.desc) + ".mp4");
  }

  // The author's records 1..n are its works from the oldest up, as the first collection
  // numbered them, then each later one; every video whole; nothing past n.
  void ExpectArchive(const FakeAuthor& x, const std::vector<FakeWork>& numbered) {
    for (size_t i = 0; i < numbered.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      SCOPED_TRACE(x.nickname + " " + std::to_string(number));
      const FakeWork& w = numbered[i];
      EXPECT_EQ(Record(x.nickname, number), w.awemeId + " " + service.PlayUrl(w.awemeId));
      EXPECT_EQ(ReadFileBytes(VideoOf(x, number, w)), FakeVideoBytes(w.awemeId, w.videoSize));
    }
    EXPECT_EQ(Record(x.nickname, static_cast<int>(numbered.size()) + 1), "");
  }


  void WriteKey(const std::string& section, const std::string& key, const std::string& value) {
    ASSERT_TRUE(WriteProfileValue(CollectionDatabase::PathIn(state->programDirectory),
                                  Utf8ToLocal(section), Utf8ToLocal(key), Utf8ToLocal(value)));
  }

  // The section's entries as the file holds them: "key=value" (UTF-8), in order.
  std::vector<std::string> SectionEntries(const std::string& section) const {
    std::vector<std::string> entries;
    ForEachSectionEntry(CollectionDatabase::PathIn(state->programDirectory), Utf8ToLocal(section),
                        [&](std::string_view key, std::string_view value) {
                          entries.push_back(LocalToUtf8(Text(key)) + "=" + LocalToUtf8(Text(value)));
                        });
    return entries;
  }

  std::string Summary() const { return NoticeTexts().back(); }

  FakeAuthor a;
  FakeAuthor b;
  FakeAuthor c;
  std::shared_ptr<ScriptedPage> page;
};

TEST_F(UpdateAllTest, EveryAuthorBroughtUpToDateThenASecondPressFetchesNothing) {
  FakeAuthor d = MakeFakeAuthor(34, "不更新的作者", 4, 3000);
  service.AddAuthor(d);
  page->Replace(d);
  CollectFirst({&a, &b, &c, &d});
  // The first collection numbered each author's works from the newest.
  const std::vector<FakeWork> firstOfA = a.works;
  const std::vector<FakeWork> firstOfB = b.works;

  // Since then: a published 3 works, b 2 and lost two videos from the disk, c deleted
  // everything, and d (published 2) is left out of updates.
  const std::vector<FakeWork> newOfA = Publish(a, 41, 3);
  const std::vector<FakeWork> newOfB = Publish(b, 42, 2);
  Publish(d, 44, 2);
  fs::remove(VideoOf(b, 4, firstOfB[3]));
  fs::remove(VideoOf(b, 11, firstOfB[10]));
  service.AddAuthor({c.secUid, c.nickname, {}, false});
  page->Replace({c.secUid, c.nickname, {}, false});
  WriteKey(d.nickname, "不更新", "1");
  const auto recordsOfC = SectionEntries(c.nickname);
  const auto recordsOfD = SectionEntries(d.nickname);
  const auto folderOfC = FolderBytes(SaveFolder() / c.nickname);
  const auto folderOfD = FolderBytes(SaveFolder() / d.nickname);

  NewRun();
  Wire();
  const int pagesBefore = page->Asked();
  UpdateAllUntilTheEnd();

  // Rows: a's three new works, then b's two new and its two owed ones.
  std::vector<std::string> rows;
  for (int r = 0; r < desktop->RowCount(); ++r) rows.push_back(Cell(r, 0) + " " + Cell(r, 2));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "31 " + newOfA[0].awemeId, "32 " + newOfA[1].awemeId, "33 " + newOfA[2].awemeId,
                      "13 " + newOfB[0].awemeId, "14 " + newOfB[1].awemeId,
                      "4 " + firstOfB[3].awemeId, "11 " + firstOfB[10].awemeId}));
  std::vector<FakeWork> archiveOfA = firstOfA;
  archiveOfA.insert(archiveOfA.end(), newOfA.begin(), newOfA.end());
  ExpectArchive(a, archiveOfA);
  std::vector<FakeWork> archiveOfB = firstOfB;
  archiveOfB.insert(archiveOfB.end(), newOfB.begin(), newOfB.end());
  ExpectArchive(b, archiveOfB);
  // The gone author and the one left out are as they were, records and files.
  EXPECT_EQ(FolderBytes(SaveFolder() / c.nickname), folderOfC);
  EXPECT_EQ(FolderBytes(SaveFolder() / d.nickname), folderOfD);
  EXPECT_EQ(SectionEntries(c.nickname), recordsOfC);
  EXPECT_EQ(SectionEntries(d.nickname), recordsOfD);
  // a: an answer with the new works, then one of known works. b: both of its answers, as an
  // owed work lies in the second.
  EXPECT_EQ(page->Asked() - pagesBefore, 2 + 2);

  EXPECT_EQ(Summary(),
            "更新全部作者已完毕：共4个作者，更新了2个，累计采集作品7，其中成功下载7个，下载失败0个。"
            "\n「小李」采集作品3个，下载失败0个。"
            "\n「阿强」采集作品4个，下载失败0个。"
            "\n「小雨」的作品都已删除或设为私密，找不到作者，存档没有改动。"
            "\n1个作者设为不更新，已跳过。");
  EXPECT_EQ(LocalToUtf8(desktop->CollectCaption()), "采集");
  EXPECT_EQ(LocalToUtf8(desktop->UpdateAllCaption()), "更新全部作者");
  EXPECT_TRUE(desktop->UpdateAllEnabled());

  // A second press finds nothing new and nothing owed: no row, no record, no download.
  NewRun();
  Wire();
  const int videosBefore = service.CountRequests(FakeRoute::Video);
  const std::string databaseOfFirstPress = ReadFileBytes(CollectionDatabase::PathIn(state->programDirectory));
  UpdateAllUntilTheEnd();
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), videosBefore);
  EXPECT_EQ(ReadFileBytes(CollectionDatabase::PathIn(state->programDirectory)), databaseOfFirstPress);
  EXPECT_EQ(Summary(),
            "更新全部作者已完毕：共4个作者，更新了2个，累计采集作品0，其中成功下载0个，下载失败0个。"
            "\n其余2个作者没有新作品。"
            "\n「小雨」的作品都已删除或设为私密，找不到作者，存档没有改动。"
            "\n1个作者设为不更新，已跳过。");
}

TEST_F(UpdateAllTest, ButtonsShowThePressUntilItsSummary) {
  CollectFirst({&c});
  NewRun();
  Wire();
  UpdateAllUntilTheEnd();
  const std::vector<Text> calls = desktop->Calls();
  auto at = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), Utf8ToLocal(call)) - calls.begin();
  };
  const auto summary = std::find_if(calls.begin(), calls.end(), [](const Text& call) {
                         return LocalToUtf8(call).rfind("PopUpNotice:更新全部作者已完毕", 0) == 0;
                       }) - calls.begin();
  ASSERT_LT(summary, static_cast<long>(calls.size()));
  // Both taken at once before anything else, both given back at once before the summary.
  EXPECT_EQ(at("SetPressButtons:采集中:0:更新中:0"), 0);
  EXPECT_LT(at("SetPressButtons:采集:1:更新全部作者:1"), summary);
}

TEST_F(UpdateAllTest, AuthorIsLearnedFromTheHighestRecordStillThereAndKeepsItsSection) {
  CollectFirst({&a});
  // The works of the two highest records (the first collection numbered from the newest,
  // so they are the oldest) were deleted, the author renamed since, and a new work
  // published: the third highest record gives the author, whose section and folder go on.
  FakeAuthor renamed = a;
  renamed.nickname = "小李改名了";
  const std::vector<FakeWork> fresh = Publish(renamed, 45, 1);
  const std::string deleted0 = a.works[29].awemeId;
  const std::string deleted1 = a.works[28].awemeId;
  renamed.works.erase(renamed.works.end() - 2, renamed.works.end());
  service.AddAuthor(renamed);
  page->Replace(renamed);

  NewRun();
  Wire();
  const int lookupsBefore = service.CountRequests(FakeRoute::Detail);
  UpdateAllUntilTheEnd();
  ASSERT_EQ(desktop->RowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "31");
  EXPECT_EQ(Cell(0, 2), fresh[0].awemeId);
  EXPECT_EQ(Record(a.nickname, 31), fresh[0].awemeId + " " + service.PlayUrl(fresh[0].awemeId));
  EXPECT_EQ(ReadFileBytes(VideoOf(a, 31, fresh[0])), FakeVideoBytes(fresh[0].awemeId, fresh[0].videoSize));
  EXPECT_FALSE(fs::exists(SaveFolder() / renamed.nickname));
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail) - lookupsBefore, 3)
      << "the two deleted works, then the one that answered";
  // The deleted works' records and videos stay: the archive is the user's.
  EXPECT_EQ(Record(a.nickname, 30).rfind(deleted0, 0), 0u);
  EXPECT_EQ(Record(a.nickname, 29).rfind(deleted1, 0), 0u);
  EXPECT_EQ(Summary(), "更新全部作者已完毕：共1个作者，更新了1个，累计采集作品1，其中成功下载1个，"
                       "下载失败0个。\n「小李」采集作品1个，下载失败0个。");
}

TEST_F(UpdateAllTest, AuthorsThatCannotBeUpdatedAreNamedWithWhy) {
  CollectFirst({&a, &b});
  Publish(b, 46, 1);
  // a's lookup is refused on both routes; a section without records; a second section of
  // b's works (as an author renamed between two collections leaves) is b once more.
  service.Fail({FakeRoute::Detail, FakeFault::EmptyBody, a.works[29].awemeId, -1});
  page->Replace({a.secUid, a.nickname, {}, false});
  WriteKey("手写的作者", "备注", "没有记录");
  WriteKey("阿强的旧名", "1", b.works[5].awemeId + " x");
  // An author gone with all 25 recorded works: only the 20 highest are asked.
  for (int key = 1; key <= 25; ++key) {
    WriteKey("走了的作者", std::to_string(key), "99000000000000000" + std::to_string(10 + key) + " x");
  }

  NewRun();
  Wire();
  const int lookupsBefore = service.CountRequests(FakeRoute::Detail);
  UpdateAllUntilTheEnd();
  // a's one refused record (asked again through the page, which is no request of the
  // service's API), b's highest, the old name's one, and 20 of the gone author's.
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail) - lookupsBefore, 1 + 1 + 1 + 20);
  EXPECT_EQ(desktop->RowCount(), 1);
  EXPECT_EQ(Summary(),
            "更新全部作者已完毕：共5个作者，更新了1个，累计采集作品1，其中成功下载1个，下载失败0个。"
            "\n「阿强」采集作品1个，下载失败0个。"
            "\n「走了的作者」编号最大的20个作品都已删除或设为私密，找不到作者，存档没有改动。"
            "\n「小李」没有更新：抖音服务拒绝了作品查询（返回内容为空）。"
            "\n「手写的作者」没有更新：数据库里没有该作者的作品记录。"
            "\n「阿强的旧名」与本次已更新的作者是同一作者，已跳过。");
  EXPECT_EQ(Record("阿强的旧名", 2), "");
}

TEST_F(UpdateAllTest, WithoutAnAuthorPageNothingIsListedAndTheSummarySaysWhy) {
  CollectFirst({&c});
  Publish(c, 47, 2);
  NewRun();  // no page route wired
  UpdateAllUntilTheEnd();
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(Record(c.nickname, 6), "");
  const std::vector<std::string> notices = NoticeTexts();
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices[notices.size() - 2], SummaryText(0, 0, LocalToUtf8(NoAuthorPageNotice())));
  EXPECT_EQ(Summary(), "更新全部作者已完毕：共1个作者，更新了1个，累计采集作品0，其中成功下载0个，"
                       "下载失败0个。\n「小雨」采集作品0个，下载失败0个，作品列表没有列完。");
}

TEST_F(UpdateAllTest, DatabaseWithoutAuthorsGetsAMessageAndTheButtonsBack) {
  UpdateAllUntilTheEnd();
  ASSERT_EQ(desktop->Messages().size(), 1u);
  EXPECT_EQ(LocalToUtf8(desktop->Messages()[0].text),
            "数据库里还没有可以更新的作者：先粘贴作者的作品链接，点击采集。");
  EXPECT_TRUE(desktop->Messages()[0].buttonsBack) << "back before the box waits for its OK";
  EXPECT_TRUE(desktop->CollectEnabled());
  EXPECT_TRUE(desktop->UpdateAllEnabled());
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail), 0);
}

}  // namespace
