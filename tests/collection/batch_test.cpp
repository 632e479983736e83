// Several links pasted at once: one author after another, each a whole collection, one
// summary of them all at the end, and links that fail or repeat an author along the way.

#include <algorithm>
#include <optional>

#include "app/messages/batch_summary.h"
#include "tests/collection/workflow_fixture.h"

namespace {

// The buttons as a press takes them and as it gives them back.
const Text kButtonsTaken = Utf8ToLocal("SetPressButtons:采集中:0:更新全部作者:0");
const Text kButtonsBack = Utf8ToLocal("SetPressButtons:采集:1:更新全部作者:1");

struct AuthorLine {
  std::string nickname;
  int listed = 0;
  int failed = 0;
  bool listingStopped = false;
};

// The summary of a batch of links links as the tool words it: the totals, a line per
// author, then the lines of skipped and failed links (UTF-8).
std::string BatchSummary(int links, const std::vector<AuthorLine>& authors,
                         const std::vector<std::string>& linkLines = {}) {
  int listed = 0;
  int failed = 0;
  for (const AuthorLine& a : authors) {
    listed += a.listed;
    failed += a.failed;
  }
  std::string text = "批量采集已完毕：共" + std::to_string(links) + "个链接，采集了" +
                     std::to_string(authors.size()) + "个作者，累计采集作品" + std::to_string(listed) +
                     "，其中成功下载" + std::to_string(listed - failed) + "个，下载失败" +
                     std::to_string(failed) + "个。";
  for (const AuthorLine& a : authors) {
    text += "\n「" + a.nickname + "」采集作品" + std::to_string(a.listed) + "个，下载失败" +
            std::to_string(a.failed) + "个" + (a.listingStopped ? "，作品列表没有列完" : "") + "。";
  }
  for (const std::string& line : linkLines) text += "\n" + line;
  return text;
}

class BatchTest : public WorkflowFixture {
 protected:
  BatchTest()
      : a(MakeFakeAuthor(11, "小李", 6, 30000)),
        b(MakeFakeAuthor(12, "阿强", 5, 20000)),
        c(MakeFakeAuthor(13, "小雨", 4, 10000)) {
    service.AddAuthor(a);
    service.AddAuthor(b);
    service.AddAuthor(c);
  }

  // Rows first.. show the works of x from its first, numbered from firstNumber, with
  // records under x's nickname and byte-exact videos in x's folder.
  void ExpectAuthorListed(const FakeAuthor& x, int firstRow, int firstNumber) {
    for (size_t i = 0; i < x.works.size(); ++i) {
      const int row = firstRow + static_cast<int>(i);
      const std::string number = std::to_string(firstNumber + static_cast<int>(i));
      const FakeWork& w = x.works[i];
      SCOPED_TRACE(x.nickname + " row " + std::to_string(row));
      EXPECT_EQ(Cell(row, 0), number);
      EXPECT_EQ(Cell(row, 2), w.awemeId);
      EXPECT_EQ(Record(x.nickname, std::stoi(number)), w.awemeId + " " + service.PlayUrl(w.awemeId));
      EXPECT_EQ(VideoPath(x.nickname, row).parent_path().filename(), x.nickname);
      EXPECT_EQ(ReadFileBytes(VideoPath(x.nickname, row)), FakeVideoBytes(w.awemeId, w.videoSize));
    }
  }

  // How often the button was given back (enabled) since the last click.
  int ButtonGivenBack() const {
    const std::vector<Text> calls = desktop->Calls();
    int back = 0;
    for (const Text& call : calls) {
      if (call == kButtonsTaken) back = 0;
      if (call == kButtonsBack) ++back;
    }
    return back;
  }

  std::string ShareText(const FakeAuthor& x) const {
    return "7.43 复制打开抖音，看看【" + x.nickname + "的作品】" + x.works[0].desc + " " +
           service.ShortLink(x.works[0].awemeId) + " 复制此链接，打开Dou音搜索，直接观看视频！";
  }

  // Works newer than x's newest, published to the fake; seed keeps their ids apart.
  std::vector<FakeWork> PublishNewer(const FakeAuthor& x, int seed, int count,
                                     std::int64_t after) {
    std::vector<FakeWork> works = MakeFakeAuthor(seed, "x", count, 5000).works;
    for (size_t i = 0; i < works.size(); ++i) {
      works[i].createTime = after + 300 - static_cast<std::int64_t>(i);
    }
    service.PublishWorks(x.secUid, works);
    return works;
  }

  // The author's folder holds exactly these works under these numbers (besides its works
  // tables), each with its record and its video whole; the next number has no record.
  void ExpectArchive(const std::string& nickname,
                     const std::vector<std::pair<int, FakeWork>>& numbered) {
    std::vector<std::string> expected;
    std::vector<std::string> names;
    for (const auto& [number, w] : numbered) {
      SCOPED_TRACE(nickname + " " + std::to_string(number));
      const std::string name = std::to_string(number) + "、" + FakeTitleAsSaved(w.desc) + ".mp4";
      expected.push_back(name);
      EXPECT_EQ(Record(nickname, number), w.awemeId + " " + service.PlayUrl(w.awemeId));
      EXPECT_EQ(ReadFileBytes(SaveFolder() / nickname / name), FakeVideoBytes(w.awemeId, w.videoSize));
    }
    EXPECT_EQ(Record(nickname, static_cast<int>(numbered.size()) + 1), "");
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder() / nickname)) {
      if (!IsWorksTable(entry.path())) names.push_back(entry.path().filename().string());
    }
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
  }

  FakeAuthor a;
  FakeAuthor b;
  FakeAuthor c;
};

TEST_F(BatchTest, AuthorsCollectedOneAfterAnotherIntoOneList) {
  // One of b's videos comes from none of its addresses.
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, b.works[2].awemeId, -1, 500});
  const std::string text = "我关注的几个作者：\n\n" + service.ShortLink(a.works[0].awemeId) +
                           "\r\n阿强 " + service.DesktopLink(b.works[0].awemeId) +
                           "?previous_page=app_code_link\n\t\n" + ShareText(c) +
                           "\nhttps://www.example.com/user/MS4wLjABAAAA\n";
  CollectUntilTheEnd(text);

  ASSERT_EQ(desktop->RowCount(), 15);
  // The rows show the numbers of their records, and each author's count starts at 1.
  ExpectAuthorListed(a, 0, 1);
  ExpectAuthorListed(c, 11, 1);
  EXPECT_EQ(Cell(8, 3), "假");
  EXPECT_EQ(ReadFileBytes(VideoPath(b.nickname, 8)), "") << "no part of a video under its name";
  EXPECT_EQ(Cell(6, 0), "1");
  for (int row : {6, 7, 9, 10}) {
    EXPECT_EQ(ReadFileBytes(VideoPath(b.nickname, row)),
              FakeVideoBytes(b.works[row - 6].awemeId, b.works[row - 6].videoSize));
    EXPECT_EQ(Record(b.nickname, row - 5), b.works[row - 6].awemeId + " " + service.PlayUrl(b.works[row - 6].awemeId));
  }
  // Each author's listing from its own link's work (then at its last work, where the page of
  // known works ends it), in the order pasted.
  EXPECT_EQ(LocatedIds(),
            (std::vector<std::string>{a.works[0].awemeId, a.works.back().awemeId,
                                      b.works[0].awemeId, b.works.back().awemeId,
                                      c.works[0].awemeId, c.works.back().awemeId}));

  // Each author's notices as a collection of it alone shows them, then the batch's.
  const std::string verifyStart = "当前作者数据已采集完毕，正在进行作品下载";
  const std::vector<std::string> notices = NoticeTexts();
  std::vector<std::string> withoutProgress;
  std::copy_if(notices.begin(), notices.end(), std::back_inserter(withoutProgress),
               [](const std::string& n) { return n.rfind("编号", 0) != 0; });
  EXPECT_EQ(withoutProgress,
            (std::vector<std::string>{verifyStart, SummaryText(6, 0), verifyStart,
                                      SummaryText(5, 1), verifyStart, SummaryText(4, 0),
                                      BatchSummary(3, {{"小李", 6, 0}, {"阿强", 5, 1}, {"小雨", 4, 0}})}));
  // The button stayed taken through all three and came back once, before the last notice.
  EXPECT_EQ(ButtonGivenBack(), 1);
  const std::vector<Text> calls = desktop->Calls();
  const auto back = std::find(calls.begin(), calls.end(), kButtonsBack);
  const auto summary = std::find(calls.begin(), calls.end(),
                                 "PopUpNotice:" + Utf8ToLocal(notices.back()));
  EXPECT_LT(back, summary);
  EXPECT_EQ(LocalToUtf8(desktop->CollectCaption()), "采集");
  EXPECT_TRUE(desktop->Messages().empty());
}

TEST_F(BatchTest, AuthorCollectedEarlierInTheBatchIsSkipped) {
  // Two links of a glued together, a link of b, and a's first link once more.
  const std::string text = "看看这个" + service.DesktopLink(a.works[0].awemeId) +
                           service.DesktopLink(a.works[3].awemeId) + "\n" +
                           service.ShortLink(b.works[0].awemeId) + "\n" +
                           service.ShortLink(a.works[0].awemeId);
  CollectUntilTheEnd(text);

  ASSERT_EQ(desktop->RowCount(), 11);
  ExpectAuthorListed(a, 0, 1);
  ExpectAuthorListed(b, 6, 1);
  // Each of a's later links was looked up to learn its author, and listed nothing.
  EXPECT_EQ(LocatedIds(), (std::vector<std::string>{a.works[0].awemeId, a.works.back().awemeId,
                                                    b.works[0].awemeId, b.works.back().awemeId}));
  EXPECT_EQ(service.CountRequests(FakeRoute::Detail), 4);
  EXPECT_EQ(NoticeTexts().back(),
            BatchSummary(4, {{"小李", 6, 0}, {"阿强", 5, 0}},
                         {"第2个链接的作者「小李」本次已采集，已跳过。",
                          "第4个链接的作者「小李」本次已采集，已跳过。"}));
  EXPECT_EQ(ButtonGivenBack(), 1);
}

TEST_F(BatchTest, LinkThatFailsIsNamedWithItsReasonAndTheBatchGoesOn) {
  const std::string badId = c.works[1].awemeId;
  const std::string longLink = service.DesktopLink(badId) + "?q=" + std::string(120, 'x');
  struct Case {
    const char* name;
    std::optional<FakeFaultRule> fault;  // on c's work
    std::string link;     // the middle link
    std::string notice;   // what the user is told of it at once; empty: nothing
    std::string line;     // its line in the summary
  };
  const std::string shortOfC = service.ShortLink(badId);
  const Case cases[] = {
      {"short link that names no work", std::nullopt,
       service.ShortLinkTo("https://www.douyin.com/user/MS4wLjABAAAA"), "",
       "链接没有指向作品（短链接可能已失效）"},
      {"work not found", FakeFaultRule{FakeRoute::Detail, FakeFault::NotFound, badId, -1}, longLink,
       "这个作品不存在或已不可见，无法据此找到作者。请换该作者的另一个作品链接。",
       "作品不存在或已不可见"},
      {"private work", FakeFaultRule{FakeRoute::Detail, FakeFault::Private, badId, -1},
       service.DesktopLink(badId),
       "这个作品是私密作品，只有作者本人可见，无法据此找到作者。请换该作者的另一个作品链接。",
       "作品是私密作品"},
      {"lookup refused", FakeFaultRule{FakeRoute::Detail, FakeFault::EmptyBody, badId, -1}, shortOfC,
       "抖音服务拒绝了作品查询（返回内容为空）。可以在配置文件（“查看预配置文件”）的[全局存放]中加一行 "
       "Cookie=，填入已登录抖音的浏览器的 Cookie，再采集一次。",
       "抖音服务拒绝了作品查询（返回内容为空）"},
      {"short link refused at the gate", FakeFaultRule{FakeRoute::ShortLink, FakeFault::ArgusBlocked, badId, -1, 403},
       shortOfC,
       "抖音服务拒绝了作品查询（被安全网关拦截，HTTP 403）。可以在配置文件（“查看预配置文件”）的[全局存放]中加一行 "
       "Cookie=，填入已登录抖音的浏览器的 Cookie，再采集一次。",
       "抖音服务拒绝了作品查询（被安全网关拦截，HTTP 403）"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(ProgramFolder() / "数据库文件.ini");
    std::filesystem::remove_all(SaveFolder());
    std::filesystem::create_directories(SaveFolder());
    service.ClearFaults();
    if (k.fault) service.Fail(*k.fault);
    NewRun();
    CollectUntilTheEnd(service.ShortLink(a.works[0].awemeId) + "\n" + k.link + "\n" +
                       service.DesktopLink(b.works[0].awemeId));

    ASSERT_EQ(desktop->RowCount(), 11);
    ExpectAuthorListed(a, 0, 1);
    ExpectAuthorListed(b, 6, 1);
    // Nothing of c: no folder, no section, no message box that would hold the batch up.
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() / c.nickname));
    EXPECT_EQ(Record(c.nickname, 1), "");
    EXPECT_TRUE(desktop->Messages().empty());
    const std::vector<std::string> notices = NoticeTexts();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), k.notice), k.notice.empty() ? 0 : 1);
    std::string shown = k.link.substr(0, 80) + (k.link.size() > 80 ? "..." : "");
    EXPECT_EQ(notices.back(), BatchSummary(3, {{"小李", 6, 0}, {"阿强", 5, 0}},
                                           {"第2个链接 " + shown + " 采集失败：" + k.line + "。"}));
    EXPECT_EQ(ButtonGivenBack(), 1);
  }
}

TEST_F(BatchTest, AuthorWhoseListingIsRefusedIsCountedAsCollectedWithNothing) {
  service.Fail({FakeRoute::Listing, FakeFault::NullList, b.works[0].awemeId, -1});
  CollectUntilTheEnd(service.ShortLink(a.works[0].awemeId) + " " +
                     service.ShortLink(b.works[0].awemeId) + " " + ShareText(c));

  ASSERT_EQ(desktop->RowCount(), 10);
  ExpectAuthorListed(a, 0, 1);
  ExpectAuthorListed(c, 6, 1);
  const std::vector<std::string> notices = NoticeTexts();
  EXPECT_EQ(std::count(notices.begin(), notices.end(),
                       SummaryText(0, 0,
                                   "抖音服务拒绝了作者的作品列表（返回了错误状态），本次没有列出作品。"
                                   "可以在配置文件（“查看预配置文件”）的[全局存放]中加一行 Cookie=，"
                                   "填入已登录抖音的浏览器的 Cookie，再采集一次。")),
            1);
  EXPECT_EQ(notices.back(),
            BatchSummary(3, {{"小李", 6, 0}, {"阿强", 0, 0, true}, {"小雨", 4, 0}}));
  EXPECT_EQ(ButtonGivenBack(), 1);
}

TEST(BatchSummaryTest, LongListsNameTheFirstFiftyOfEachKindAndCountTheRest) {
  BatchReport report;
  report.links = 200;
  for (int i = 0; i < 120; ++i) {
    report.failedLinks.push_back({i, "https://v.douyin.com/c" + std::to_string(i) + "/",
                                  Utf8ToLocal("连接不上抖音服务")});
  }
  for (int i = 120; i < 180; ++i) report.skippedLinks.push_back({i, Utf8ToLocal("小李")});
  for (int i = 180; i < 200; ++i) report.authors.push_back({i, Utf8ToLocal("小李"), 2, 1, false});
  const std::string text = LocalToUtf8(BatchSummaryNotice(report));
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "批量采集已完毕：共200个链接，采集了20个作者，累计采集作品40，其中成功下载20个，下载失败20个。");
  EXPECT_NE(text.find("\n第50个链接 https://v.douyin.com/c49/ 采集失败：连接不上抖音服务。\n"),
            std::string::npos);
  EXPECT_EQ(text.find("第51个链接 "), std::string::npos);
  EXPECT_NE(text.find("\n第170个链接的作者「小李」本次已采集，已跳过。\n……另有10个链接的作者本次已采集，已跳过。\n"),
            std::string::npos);
  EXPECT_EQ(text.find("第171个链接"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "……另有70个链接采集失败。");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20 + 51 + 51) << "a line each after the totals";
}

TEST_F(BatchTest, EachAuthorNumbersItsOwnWorks) {
  auto numbered = [](const std::vector<FakeWork>& works, int first) {
    std::vector<std::pair<int, FakeWork>> list;
    for (size_t i = 0; i < works.size(); ++i) list.emplace_back(first + static_cast<int>(i), works[i]);
    return list;
  };
  auto plus = [](std::vector<std::pair<int, FakeWork>> list,
                 const std::vector<std::pair<int, FakeWork>>& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
  };

  // Three new authors in one batch: each from 1.
  CollectUntilTheEnd(service.ShortLink(a.works[0].awemeId) + "\n" +
                     service.ShortLink(b.works[0].awemeId) + "\n" +
                     service.ShortLink(c.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 15);
  ExpectArchive(a.nickname, numbered(a.works, 1));
  ExpectArchive(b.nickname, numbered(b.works, 1));
  ExpectArchive(c.nickname, numbered(c.works, 1));

  // A later batch in the same window adds works to a and c: each goes on after its own
  // highest key, and the rows show those numbers. c's newest video fails: it stays owed.
  const std::vector<FakeWork> newA = PublishNewer(a, 31, 2, a.works[0].createTime);
  const std::vector<FakeWork> newC = PublishNewer(c, 33, 2, c.works[0].createTime);
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, newC[0].awemeId, -1, 500});
  CollectUntilTheEnd(service.ShortLink(newA[0].awemeId) + "\n" + service.ShortLink(newC[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 19);
  EXPECT_EQ(Cell(15, 0), "7");
  EXPECT_EQ(Cell(16, 0), "8");
  EXPECT_EQ(Cell(17, 0), "5");
  EXPECT_EQ(Cell(18, 0), "6");
  ExpectArchive(a.nickname, plus(numbered(newA, 7), numbered(a.works, 1)));
  EXPECT_EQ(Record(c.nickname, 5), newC[0].awemeId + " " + service.PlayUrl(newC[0].awemeId));

  // The owed video is fetched under its key; a collection after that still goes on after
  // the highest key.
  service.ClearFaults();
  CollectUntilTheEnd(service.ShortLink(newC[0].awemeId));
  const std::vector<FakeWork> newerC = PublishNewer(c, 34, 1, newC[0].createTime);
  CollectUntilTheEnd(service.ShortLink(newerC[0].awemeId));
  EXPECT_EQ(Cell(desktop->RowCount() - 1, 0), "7");
  ExpectArchive(c.nickname, plus(plus(numbered(newerC, 7), numbered(newC, 5)), numbered(c.works, 1)));
  ExpectArchive(b.nickname, numbered(b.works, 1));
  EXPECT_EQ(desktop->ColumnCount(), 5);
}

}  // namespace
