// The page route with the system's real browser and the real window: the service's direct
// route refused, the collection goes on through the fake service's own web pages, whose
// script signs their requests; the session reads their answers from the network. Also the
// login inside Trawlix, whose cookie then goes with the direct requests, a captcha solved
// through the page's window, a page whose other scripts try to slip answers in, a browser
// killed mid-list, none installed, and (the Headless tests, run with no display) a browser
// without any window.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "tests/browser/real_browser/page_route_fixture.h"

namespace {

TEST_F(PageRouteTest, AuthorOnlyThePageCanListIsCollectedWholeThroughIt) {
  const FakeAuthor author = MakeFakeAuthor(71, "网页才给的作者", 300, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  ASSERT_NO_FATAL_FAILURE(Start(author));
  EXPECT_EQ(CountSinceStart(FakeRoute::WebPage), 0) << "no page before one is needed";

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品300，其中成功下载300个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(300));

  // The pasted work came through its page; the list through the author's, 18 works an
  // answer, each request signed by the page (an unsigned one is refused, and none was).
  int workPages = 0, authorPages = 0;
  for (const FakeRequest& r : RequestsSinceStart()) {
    if (r.route != FakeRoute::WebPage) continue;
    if (r.target.rfind("/video/" + author.works[0].awemeId, 0) == 0) ++workPages;
    if (r.target.rfind("/user/" + author.secUid, 0) == 0) ++authorPages;
  }
  EXPECT_EQ(workPages, 1);
  EXPECT_EQ(authorPages, 1);
  EXPECT_EQ(CountSinceStart(FakeRoute::PostListing), 17);
  for (const FakeRequest& r : RequestsSinceStart()) {
    if (r.route == FakeRoute::PostListing) {
      EXPECT_NE(r.target.find("&a_bogus="), std::string::npos) << r.target;
      EXPECT_EQ(r.userAgent.find("Headless"), std::string::npos) << r.userAgent;
      EXPECT_NE(r.userAgent.find("Chrome/"), std::string::npos) << r.userAgent;
    }
  }
  // The profile beside the program is the user's alone.
  const fs::perms perms = fs::status(scratch.Path() / "浏览器资料").permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(PageRouteTest, DirectListingRefusedAtItsThirdPageGoesOnThroughThePage) {
  const FakeAuthor author = MakeFakeAuthor(72, "第三页被拒的作者", 60, 1500);
  // Pages of eight located at the last work of the one before start at works 0, 7, 14.
  service.SetListingLimit({14, FakeFault::BareStatus, ""});
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品60，其中成功下载60个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(60));
  EXPECT_EQ(CountSinceStart(FakeRoute::Listing), 2 + 1 + 2) << "two pages, the refused one thrice";
}

TEST_F(PageRouteTest, CaptchaIsSolvedThroughThePagesWindowAndTheCollectionCompletes) {
  const FakeAuthor author = MakeFakeAuthor(73, "验证码后的作者", 30, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageCaptcha);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
  const BrowserUser::Page page = WaitForShownPage();
  ASSERT_FALSE(page.targetId.empty()) << "the captcha's window did not come to the front";
  EXPECT_NE(page.title.find("验证码"), std::string::npos) << page.title;
  ASSERT_TRUE(QTest::qWaitFor([&] { return BalloonText().find("验证") != std::string::npos; }, 10000))
      << BalloonText();
  EXPECT_TRUE(BrowserUser(*session).Click(page.targetId, "captcha-solve"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_TRUE(service.CaptchaSolved());
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品30，其中成功下载30个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(30));
}

TEST_F(PageRouteTest, LoginInsideTrawlixSendsTheSessionsCookieOnlyToTheService) {
  const FakeAuthor author = MakeFakeAuthor(74, "登录后的作者", 40, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::CookieOnlyPages);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(LogInInsideTrawlix());

  const size_t before = service.Requests().size();
  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品40，其中成功下载40个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(40));
  const std::vector<FakeRequest> requests = service.Requests();
  int withCookie = 0;
  for (size_t i = before; i < requests.size(); ++i) {
    const FakeRequest& r = requests[i];
    // Compared, never printed.
    const bool holds = r.cookie.find(kFakeSessionCookie) != std::string::npos;
    if (r.route == FakeRoute::Video || r.route == FakeRoute::Picture) {
      EXPECT_TRUE(r.cookie.empty()) << "a cookie went to " << r.host;
    } else if (r.route == FakeRoute::Detail || r.route == FakeRoute::Listing) {
      EXPECT_TRUE(holds) << "no session cookie on " << r.target;
      withCookie += holds;
    }
  }
  EXPECT_GT(withCookie, 2);
  EXPECT_EQ(CountSinceStart(FakeRoute::PostListing), 0) << "the direct route sufficed";
}

}  // namespace

namespace {

std::string Summary(int listed, const Text& reason = "") {
  return LocalToUtf8(SummaryNoticeWithReason(listed, 0, reason));
}

TEST_F(PageRouteTest, LoginWallIsPassedThroughThePagesWindowAndTheListGoesOn) {
  const FakeAuthor author = MakeFakeAuthor(75, "要登录的作者", 40, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageWantsLogin);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
  const BrowserUser::Page page = WaitForShownPage("/user/");
  ASSERT_FALSE(page.targetId.empty()) << "the login wall's window did not come to the front";
  ASSERT_TRUE(QTest::qWaitFor([&] { return BalloonText() == LocalToUtf8(PageNeedsUserNotice()); }, 10000))
      << BalloonText();
  EXPECT_TRUE(BrowserUser(*session).Click(page.targetId, "wall-login"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(), Summary(40));
  ExpectWholeArchive(author, InOrder(40));
  // The session reads the profile's cookies every second: the login made on the wall shows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return session->LoggedIn(); }, 5000));
}

TEST_F(PageRouteTest, ClosingThePagesWindowEndsTheListingCutShort) {
  const FakeAuthor author = MakeFakeAuthor(76, "关掉窗口的作者", 30, 1500);
  // The direct lookup is answered, the direct listing refused: the author's page shows a
  // captcha, and the user closes its window instead of solving it.
  ApplyFakeServiceMode(service, FakeServiceMode::ListingRefused);
  FakeWebRules rules;
  rules.captcha = true;
  service.SetWebRules(rules);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
  const BrowserUser::Page page = WaitForShownPage("/user/");
  ASSERT_FALSE(page.targetId.empty());
  EXPECT_TRUE(BrowserUser(*session).Close(page.targetId));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(), Summary(0, PageStalledNotice(0, PageStall::ClosedByUser, false)));
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);
  EXPECT_FALSE(service.CaptchaSolved());
}

TEST_F(PageRouteTest, ListWhoseCursorStopsMovingEndsAfterAFewFruitlessScrolls) {
  const FakeAuthor author = MakeFakeAuthor(77, "游标不动的作者", 60, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageCursorStuck);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), Summary(36, PageStalledNotice(36, PageStall::NoNewWorks, false)));
  ExpectWholeArchive(author, InOrder(36));
  // The first answer, the second, then the second again at each scroll, 3 + 1 times: once
  // or more a scroll, as the turns of the wheel pass the list's end (5 a scroll).
  EXPECT_GE(CountSinceStart(FakeRoute::PostListing), 2 + 4);
  EXPECT_LE(CountSinceStart(FakeRoute::PostListing), 2 + 4 * 5);
}

}  // namespace

namespace {


TEST_F(PageRouteTest, UpdateAllBringsEveryAuthorUpToDateThroughTheirPagesAndASecondPressFetchesNothing) {
  FakeAuthor a = MakeFakeAuthor(76, "更新的作者甲", 25, 1500);
  FakeAuthor b = MakeFakeAuthor(77, "更新的作者乙", 10, 1500);
  const FakeAuthor c = MakeFakeAuthor(78, "删光的作者", 6, 1500);
  service.AddAuthor(b);
  service.AddAuthor(c);
  ASSERT_NO_FATAL_FAILURE(Start(a));
  for (const FakeAuthor* x : std::vector<const FakeAuthor*>{&a, &b, &c}) {
    ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(x->works[0].awemeId)));
  }
  // Since then: a and b published works, b's videos 3 and 8 are gone from the disk, and c
  // deleted everything.
  auto publish = [&](FakeAuthor& x, int seed, int count) {
    std::vector<FakeWork> works = MakeFakeAuthor(seed, "x", count, 1500).works;
    for (size_t i = 0; i < works.size(); ++i) {
      works[i].createTime = x.works[0].createTime + 1000 - static_cast<std::int64_t>(i);
    }
    service.PublishWorks(x.secUid, works);
    x.works.insert(x.works.begin(), works.begin(), works.end());
    return works;
  };
  const std::vector<FakeWork> newOfA = publish(a, 86, 3);
  const std::vector<FakeWork> newOfB = publish(b, 87, 2);
  auto video = [&](const FakeAuthor& x, int number, const FakeWork& w) {
    return saveFolder / x.nickname / (std::to_string(number) + "、" + FakeTitleAsSaved(w.desc) + ".mp4");
  };
  ASSERT_TRUE(fs::remove(video(b, 3, b.works[2 + 2])));
  ASSERT_TRUE(fs::remove(video(b, 8, b.works[2 + 7])));
  service.AddAuthor({c.secUid, c.nickname, {}, false});
  const auto recordsOfC = RecordsOf(*state, c.nickname);
  ASSERT_EQ(recordsOfC.size(), 6u);
  const size_t requestsBefore = service.Requests().size();

  QTest::mouseClick(window.UpdateAllButton(), Qt::LeftButton);
  EXPECT_FALSE(window.CollectButton()->isEnabled());
  EXPECT_EQ(window.UpdateAllButton()->text(), Q("更新中"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(),
            "更新全部作者已完毕：共3个作者，更新了2个，累计采集作品7，其中成功下载7个，下载失败0个。"
            "\n「更新的作者甲」采集作品3个，下载失败0个。"
            "\n「更新的作者乙」采集作品4个，下载失败0个。"
            "\n「删光的作者」的作品都已删除或设为私密，找不到作者，存档没有改动。");
  EXPECT_EQ(window.UpdateAllButton()->text(), Q("更新全部作者"));
  EXPECT_TRUE(window.UpdateAllButton()->isEnabled());

  // Every new work under the next numbers, every owed video back, each whole.
  auto expectWork = [&](const FakeAuthor& x, int number, const FakeWork& w) {
    SCOPED_TRACE(x.nickname + " " + std::to_string(number));
    EXPECT_EQ(RecordsOf(*state, x.nickname)[std::to_string(number)].rfind(w.awemeId + " ", 0), 0u);
    EXPECT_TRUE(FileBytes(video(x, number, w)) == FakeVideoBytes(w.awemeId, w.videoSize));
  };
  for (int i = 0; i < 3; ++i) expectWork(a, 26 + i, newOfA[i]);
  for (int i = 0; i < 2; ++i) expectWork(b, 11 + i, newOfB[i]);
  expectWork(b, 3, b.works[2 + 2]);
  expectWork(b, 8, b.works[2 + 7]);
  EXPECT_EQ(RecordsOf(*state, a.nickname).size(), 28u);
  EXPECT_EQ(RecordsOf(*state, b.nickname).size(), 12u);
  EXPECT_EQ(RecordsOf(*state, c.nickname), recordsOfC);
  // The lists came through the authors' pages, signed by them; the gone author's page was
  // never opened.
  int authorPages = 0;
  for (size_t i = requestsBefore; i < service.Requests().size(); ++i) {
    const FakeRequest r = service.Requests()[i];
    if (r.route == FakeRoute::WebPage && r.target.rfind("/user/", 0) == 0) {
      ++authorPages;
      EXPECT_EQ(r.target.find(c.secUid), std::string::npos);
    }
    EXPECT_NE(r.route, FakeRoute::Listing) << "no listing located at an old work";
  }
  EXPECT_EQ(authorPages, 2);

  // A second press: nothing new, nothing owed, nothing fetched.
  const size_t secondBefore = service.Requests().size();
  QTest::mouseClick(window.UpdateAllButton(), Qt::LeftButton);
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(),
            "更新全部作者已完毕：共3个作者，更新了2个，累计采集作品0，其中成功下载0个，下载失败0个。"
            "\n其余2个作者没有新作品。"
            "\n「删光的作者」的作品都已删除或设为私密，找不到作者，存档没有改动。");
  const std::vector<FakeRequest> second = service.Requests();
  for (size_t i = secondBefore; i < second.size(); ++i) {
    EXPECT_NE(second[i].route, FakeRoute::Video) << second[i].target;
  }
  EXPECT_EQ(RecordsOf(*state, a.nickname).size(), 28u);
  EXPECT_EQ(RecordsOf(*state, b.nickname).size(), 12u);
}

}  // namespace

namespace {

// Whether any record of the database holds the work id.
bool RecordedAnywhere(const CollectorState& state, const std::string& workId) {
  bool found = false;
  ForEachProfileEntry(CollectionDatabase::PathIn(state.programDirectory),
                      [&](std::string_view, std::string_view, std::string_view value) {
                        found = found || value.find(workId) != std::string_view::npos;
                      });
  return found;
}

TEST_F(PageRouteTest, OtherScriptsOfThePageAndAnotherAuthorsListLeaveTheArchiveExactlyTheAuthorsWorks) {
  const FakeAuthor author = MakeFakeAuthor(81, "有合作脚本的作者", 40, 1500);
  const FakeAuthor other = MakeFakeAuthor(82, "旁边的作者", 30, 1500);
  service.AddAuthor(other);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  FakeWebRules rules;
  rules.pageOnly = true;
  rules.sessionCookie = kFakeSessionCookie;
  rules.partnerSecUid = other.secUid;
  service.SetWebRules(rules);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品40，其中成功下载40个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(40));
  EXPECT_FALSE(RecordedAnywhere(*state, kFakePartnerWorkId));
  for (const FakeWork& w : other.works) EXPECT_FALSE(RecordedAnywhere(*state, w.awemeId)) << w.awemeId;
  // The partner did ask: the other author's list through the page's signed requests, and
  // the list's path on another host, which answered with a made-up work.
  int otherList = 0, otherHost = 0;
  for (const FakeRequest& r : RequestsSinceStart()) {
    if (r.route != FakeRoute::PostListing) continue;
    if (r.host.rfind("localhost:", 0) == 0) ++otherHost;
    else if (r.target.find("sec_user_id=" + other.secUid) != std::string::npos) ++otherList;
  }
  EXPECT_GE(otherList, 1);
  EXPECT_GE(otherHost, 1);
}

TEST_F(PageRouteTest, ListInABoxOfItsOwnAskedWithJsonRequestsIsScrolledToItsEnd) {
  const FakeAuthor author = MakeFakeAuthor(83, "列表在框里的作者", 80, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  FakeWebRules rules;
  rules.pageOnly = true;
  rules.sessionCookie = kFakeSessionCookie;
  rules.boxedList = true;
  service.SetWebRules(rules);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品80，其中成功下载80个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(80));
  EXPECT_EQ(CountSinceStart(FakeRoute::PostListing), 5);
}

// A browser killed mid-list, or one that stops answering (stopped, as a hung process is),
// ends the list cut short within the session's waits; the next collection starts another.
class BrowserGoneTest : public PageRouteTest, public ::testing::WithParamInterface<int> {};

TEST_P(BrowserGoneTest, MidListEndsItCutShortAndTheNextCollectionStartsAnotherOne) {
  const int signal = GetParam();
  const FakeAuthor author = MakeFakeAuthor(signal == SIGKILL ? 84 : 89, "浏览器出事的作者", 200, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  FakeWebRules rules;
  rules.pageOnly = true;
  rules.sessionCookie = kFakeSessionCookie;
  rules.answerDelay = std::chrono::milliseconds(400);
  service.SetWebRules(rules);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.WorkList()->model()->rowCount() >= 36; }, 120000));
  const pid_t first = session->BrowserProcessId();
  ASSERT_GT(first, 0);
  ASSERT_EQ(::kill(first, signal), 0);
  const auto hit = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  // Within the waits: an answer after a scroll (3 s here), then one command's time (10 s).
  EXPECT_LT(std::chrono::steady_clock::now() - hit, std::chrono::seconds(40));
  const int listed = window.WorkList()->model()->rowCount();
  EXPECT_LT(listed, 200);
  EXPECT_EQ(BalloonText(), Summary(listed, PageStalledNotice(listed, PageStall::BrowserFailed, false)));
  ExpectWholeArchive(author, InOrder(listed));

  // The next collection, from the last work listed (as the notice of a list cut short
  // says), starts a browser of its own and takes the rest; the one that went is ended.
  ASSERT_NO_FATAL_FAILURE(Collect(service.DesktopLink(author.works[listed - 1].awemeId)));
  EXPECT_NE(session->BrowserProcessId(), first);
  EXPECT_NE(session->BrowserProcessId(), 0);
  EXPECT_TRUE(::kill(first, 0) != 0 || signal == SIGKILL) << "the stopped browser still runs";
  std::map<std::string, std::string> records;
  ForEachSectionEntry(CollectionDatabase::PathIn(state->programDirectory), Utf8ToLocal(author.nickname),
                      [&](std::string_view key, std::string_view value) {
                        records[std::string(key)] = LocalToUtf8(Text(value));
                      });
  EXPECT_EQ(records.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    const FakeWork& w = author.works[i];
    const std::string number = std::to_string(i + 1);
    EXPECT_EQ(records[number].rfind(w.awemeId + " ", 0), 0u) << number;
    const fs::path file =
        saveFolder / author.nickname / (number + "、" + FakeTitleAsSaved(w.desc) + ".mp4");
    EXPECT_TRUE(FileBytes(file) == FakeVideoBytes(w.awemeId, w.videoSize)) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(KilledOrStopped, BrowserGoneTest, ::testing::Values(SIGKILL, SIGSTOP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGKILL ? "Killed" : "Stopped");
                         });

TEST_F(PageRouteTest, NoBrowserInstalledIsNamedAndTheListEndsCutShort) {
  const FakeAuthor author = MakeFakeAuthor(85, "没有浏览器的作者", 30, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::ListingRefused);
  const fs::path empty = scratch.Path() / "bin";
  fs::create_directories(empty);
  ASSERT_NO_FATAL_FAILURE(Start(author, [&](WebSessionSettings& web) { web.searchPath = empty.string(); }));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), Summary(0, PageStalledNotice(0, PageStall::NoBrowser, false)));
  EXPECT_NE(BalloonText().find("sudo apt install chromium"), std::string::npos);
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);
  EXPECT_EQ(session->BrowserProcessId(), 0);
  EXPECT_EQ(CountSinceStart(FakeRoute::WebPage), 0);
}

// With no display at all (run_headless.sh): the browser runs headless, presents itself as
// the browser it is, and a page that needs the user ends the list with a notice that says
// where to solve it.
TEST_F(PageRouteTest, HeadlessRunReadsThePagesAndTheSiteSeesNoHeadlessOrDrivenBrowser) {
  ASSERT_TRUE(std::getenv("DISPLAY") == nullptr) << "run this with run_headless.sh";
  const FakeAuthor author = MakeFakeAuthor(86, "无窗口读取的作者", 60, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  ASSERT_NO_FATAL_FAILURE(Start(author));
  EXPECT_TRUE(session->Settings().headless);

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品60，其中成功下载60个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(60));
  for (const FakeRequest& r : RequestsSinceStart()) {
    if (r.route == FakeRoute::PostListing) {
      EXPECT_EQ(r.userAgent.find("Headless"), std::string::npos) << r.userAgent;
      EXPECT_NE(r.target.find("&a_bogus="), std::string::npos) << r.target;
    }
  }
  // What a page of the service sees of the browser.
  BrowserUser user(*session);
  const auto browser = session->Browser();
  ASSERT_NE(browser, nullptr);
  const DevToolsConnection::Reply made = browser->Call(
      "Target.createTarget", "{\"url\":" + JsonString(service.WebOrigin()) + "}", {}, std::chrono::seconds(10));
  ASSERT_TRUE(made.answered);
  const std::string target = made.message.Field("targetId");
  std::string seen;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        seen = user.Evaluate(target,
                             "document.readyState === 'complete' && JSON.stringify([navigator.webdriver, "
                             "navigator.userAgent, navigator.userAgentData.brands.map(b => b.brand)])");
        return !seen.empty() && seen != "false";
      },
      20000));
  EXPECT_EQ(seen.rfind("\"[false,", 0), 0u) << seen;
  EXPECT_EQ(seen.find("Headless"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Chrome/"), std::string::npos) << seen;
  user.Close(target);
}

TEST_F(PageRouteTest, HeadlessRunEndsAListWhosePageNeedsTheUserAndSaysToSolveItInTheWindow) {
  ASSERT_TRUE(std::getenv("DISPLAY") == nullptr) << "run this with run_headless.sh";
  const FakeAuthor author = MakeFakeAuthor(87, "无窗口遇验证码的作者", 30, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::ListingRefused);
  FakeWebRules rules;
  rules.captcha = true;
  service.SetWebRules(rules);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), Summary(0, PageStalledNotice(0, PageStall::NeedsUserHere, false)));
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);
  EXPECT_FALSE(service.CaptchaSolved());
}

// The fake site's risk control, which the tests above pass: a browser that says it is old
// or headless gets no signature, and the page says so in its title.
TEST(HeadlessFakeSite, RefusesABrowserThatSaysItIsOldOrHeadless) {
  FakeDouyinService& service = SharedTrustedService();
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  const FakeAuthor author = MakeFakeAuthor(88, "风控的作者", 20, 1500);
  service.AddAuthor(author);
  const struct {
    std::string agent;
    std::string title;
  } cases[] = {
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/102.0.5005.177 Safari/537.36",
       "浏览器版本过低 - 抖音"},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.0.0 Safari/537.36",
       "验证码中间页"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ScratchFolder scratch;
    BrowserLaunch launch;
    launch.executable = FindBrowser("", std::getenv("PATH"));
    ASSERT_FALSE(launch.executable.empty());
    launch.profileFolder = (scratch.Path() / "profile").string();
    launch.headless = true;
    launch.noSandbox = ::geteuid() == 0;
    launch.userAgent = c.agent;
    std::string why;
    const auto browser = BrowserProcess::Start(launch, std::chrono::seconds(30), why);
    ASSERT_NE(browser, nullptr) << why;
    const size_t before = service.Requests().size();
    const PageWatch watch{service.Endpoints().webHost, {kPostAnswerPath}};
    auto page = BrowserPage::Open(browser->Connection(), watch, true, service.AuthorPage(author.secUid), why);
    ASSERT_NE(page, nullptr) << why;
    PageInbox& inbox = *page->Inbox();
    std::unique_lock lock(inbox.mutex);
    EXPECT_TRUE(inbox.changed.wait_for(lock, std::chrono::seconds(20), [&] { return inbox.needsUser; }));
    lock.unlock();
    const std::vector<FakeRequest> requests = service.Requests();
    for (size_t i = before; i < requests.size(); ++i) {
      if (requests[i].route == FakeRoute::PostListing) {
        EXPECT_EQ(requests[i].target.find("a_bogus="), std::string::npos) << "signed for it";
      }
    }
  }
}

}  // namespace
