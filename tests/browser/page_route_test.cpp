// The page route with the real engine and the real window: the service's direct route
// refused, the collection goes on through the fake service's own web pages, whose script
// signs their requests; the session reads the answers. Also the login inside Trawlix, whose
// cookie then goes with the direct requests, and a captcha solved through the page's window.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/browser/web_session.h"
#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/update_all.h"
#include "app/collection/workflow.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/web_session_wiring.h"
#include "app/messages/page_route_texts.h"
#include "app/messages/refusal_texts.h"
#include "app/platform/worker_threads.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"
#include "tests/support/nss_trust.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page's window in front of the user: shown on the screen, not kept off it.
QWebEngineView* PageWindowInFront() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("PageWindow") && widget->isVisible() &&
        !widget->testAttribute(Qt::WA_DontShowOnScreen)) {
      return qobject_cast<QWebEngineView*>(widget);
    }
  }
  return nullptr;
}

QWebEngineView* LoginWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("LoginWindow") && widget->isVisible()) {
      return qobject_cast<QWebEngineView*>(widget);
    }
  }
  return nullptr;
}

// One fake service for every test of the process: the engine reads the trusted
// certificates once, so the certificate is written into the test home's NSS database
// before the first page, and stays the same.
FakeDouyinService& SharedService() {
  static FakeDouyinService* service = [] {
    auto* made = new FakeDouyinService;
    if (!TrustCertificateInHome(qEnvironmentVariable("HOME").toStdString(), made->CertificatePem())) {
      ADD_FAILURE() << "the fake service's certificate could not be trusted";
    }
    return made;
  }();
  return *service;
}

class PageRouteTest : public ::testing::Test {
 protected:
  PageRouteTest() {
    // What an earlier test set goes; its authors stay, each test has its own.
    service.ClearFaults();
    service.SetListingLimit({});
    service.SetWebRules({});
    service.SetCdnRules({});
  }

  void Start(const FakeAuthor& author) {
    service.AddAuthor(author);
    requestsBefore = service.Requests().size();
    fs::create_directories(saveFolder);
    state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
    state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
    desktop = std::make_shared<QtDesktop>(window);
    WorkflowTimings timings;
    timings.pauseAfterNewWorkMilliseconds = 2;
    timings.emptyPageRetryPauseMilliseconds = 50;
    DownloadSettings download;
    download.stallTimeoutSeconds = 5;
    download.trustedCertificatePem = service.CertificatePem();
    workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    window.SetCollectHandler([this] { OnCollectClicked(workflow); });
    window.SetUpdateAllHandler([this] { OnUpdateAllClicked(workflow); });
    WebSessionSettings web;
    web.endpoints = service.Endpoints();
    web.profileFolder = Q((scratch.Path() / "profile").string());
    web.engineModule = QStringLiteral(TRAWLIX_WEB_ENGINE_MODULE);
    web.scrollAnswerMilliseconds = 3000;
    web.fruitlessScrolls = 3;
    web.userWaitMilliseconds = 60000;
    session = std::make_unique<WebSession>(web);
    WireWebSession(workflow, *session, window);
    window.ShowAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  ~PageRouteTest() override {
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WaitForDetachedWorkers(std::chrono::milliseconds(0)); }, 60000))
        << "workers still run";
    session.reset();
  }

  // Pastes link, presses "采集" and waits for the button to come back.
  void Collect(const std::string& link) {
    window.LinkEdit()->setText(Q(link));
    QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
    WaitForTheEnd();
  }

  // Waits for the button to come back and the last notice to show.
  void WaitForTheEnd() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return window.CollectButton()->isEnabled() &&
                 WaitForDetachedWorkers(std::chrono::milliseconds(0));
        },
        300000))
        << "the collection did not end";
    // The last notice's call may still wait among the window thread's events.
    QTest::qWait(300);
  }

  // The requests the service received since Start.
  std::vector<FakeRequest> RequestsSinceStart() const {
    std::vector<FakeRequest> all = service.Requests();
    return std::vector<FakeRequest>(all.begin() + static_cast<std::ptrdiff_t>(requestsBefore), all.end());
  }
  int CountSinceStart(FakeRoute route) const {
    int count = 0;
    for (const FakeRequest& r : RequestsSinceStart()) count += r.route == route;
    return count;
  }

  std::string Cell(int row, int column) const {
    QAbstractItemModel* model = window.WorkList()->model();
    return model->data(model->index(row, column), Qt::DisplayRole).toString().toStdString();
  }

  // Every work of the author once, in the order given, with its record and its whole video.
  void ExpectWholeArchive(const FakeAuthor& author, const std::vector<int>& order) {
    ASSERT_EQ(window.WorkList()->model()->rowCount(), static_cast<int>(order.size()));
    std::map<std::string, std::string> records;
    ForEachProfileEntry(CollectionDatabase::PathIn(state->programDirectory),
                        [&](std::string_view section, std::string_view key, std::string_view value) {
                          if (LocalToUtf8(Text(section)) == author.nickname) {
                            records[std::string(key)] = LocalToUtf8(Text(value));
                          }
                        });
    EXPECT_EQ(records.size(), order.size());
    std::set<std::string> ids;
    for (size_t r = 0; r < order.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const FakeWork& w = author.works[order[r]];
      const std::string number = std::to_string(r + 1);
      EXPECT_EQ(Cell(r, 0), number);
      EXPECT_EQ(Cell(r, 2), w.awemeId);
      EXPECT_EQ(Cell(r, 3), "真");
      EXPECT_EQ(records[number].rfind(w.awemeId + " ", 0), 0u) << records[number];
      EXPECT_TRUE(ids.insert(w.awemeId).second) << "listed twice";
      const fs::path file =
          saveFolder / author.nickname / (number + "、" + FakeTitleAsSaved(w.desc) + ".mp4");
      EXPECT_TRUE(FileBytes(file) == FakeVideoBytes(w.awemeId, w.videoSize)) << file;
    }
  }

  std::string BalloonText() const { return window.Balloon()->Text().toStdString(); }

  FakeDouyinService& service = SharedService();
  size_t requestsBefore = 0;
  ScratchFolder scratch;
  const fs::path saveFolder = scratch.Path() / "videos";
  MainWindow window;
  std::shared_ptr<CollectorState> state;
  std::shared_ptr<QtDesktop> desktop;
  WorkflowPtr workflow;
  std::unique_ptr<WebSession> session;
};

std::vector<int> InOrder(int count) {
  std::vector<int> order;
  for (int i = 0; i < count; ++i) order.push_back(i);
  return order;
}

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
      EXPECT_EQ(r.userAgent.find("QtWebEngine"), std::string::npos) << r.userAgent;
      EXPECT_NE(r.userAgent.find("Chrome/"), std::string::npos) << r.userAgent;
    }
  }
  // The profile beside the program is the user's alone.
  const fs::perms perms = fs::status(scratch.Path() / "profile").permissions();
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
  QWebEngineView* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (page = PageWindowInFront()) != nullptr; }, 60000))
      << "the captcha's window did not come to the front";
  EXPECT_TRUE(page->title().contains(Q("验证码")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return BalloonText().find("验证") != std::string::npos; }, 10000))
      << BalloonText();
  page->page()->runJavaScript(QStringLiteral("document.getElementById('captcha-solve').click()"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_TRUE(service.CaptchaSolved());
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品30，其中成功下载30个，下载失败0个。");
  ExpectWholeArchive(author, InOrder(30));
}

TEST_F(PageRouteTest, LoginInsideTrawlixSendsTheSessionsCookieOnlyToTheService) {
  const FakeAuthor author = MakeFakeAuthor(74, "登录后的作者", 40, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::CookieOnlyPages);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  QTest::mouseClick(window.LoginButton(), Qt::LeftButton);
  QWebEngineView* login = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (login = LoginWindow()) != nullptr; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return login->title().contains(Q("抖音")); }, 60000));
  login->page()->runJavaScript(QStringLiteral("document.getElementById('scan-button').click()"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.LoginButton()->text() == Q("已登录抖音"); }, 60000));
  login->close();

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
  QWebEngineView* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (page = PageWindowInFront()) != nullptr; }, 60000))
      << "the login wall's window did not come to the front";
  ASSERT_TRUE(QTest::qWaitFor([&] { return BalloonText() == LocalToUtf8(PageNeedsUserNotice()); }, 10000))
      << BalloonText();
  page->page()->runJavaScript(QStringLiteral("document.getElementById('wall-login').click()"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(), Summary(40));
  ExpectWholeArchive(author, InOrder(40));
  EXPECT_TRUE(session->LoggedIn());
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
  QWebEngineView* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (page = PageWindowInFront()) != nullptr; }, 60000));
  page->close();
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(), Summary(0, PageStalledNotice(0)));
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);
  EXPECT_FALSE(service.CaptchaSolved());
}

TEST_F(PageRouteTest, ListWhoseCursorStopsMovingEndsAfterAFewFruitlessScrolls) {
  const FakeAuthor author = MakeFakeAuthor(77, "游标不动的作者", 60, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageCursorStuck);
  ASSERT_NO_FATAL_FAILURE(Start(author));

  ASSERT_NO_FATAL_FAILURE(Collect(service.ShortLink(author.works[0].awemeId)));
  EXPECT_EQ(BalloonText(), Summary(36, PageStalledNotice(36)));
  ExpectWholeArchive(author, InOrder(36));
  // The first answer, the second, then the second again at each scroll, 3 + 1 times.
  EXPECT_EQ(CountSinceStart(FakeRoute::PostListing), 2 + 4);
}

}  // namespace

namespace {

// The author's records (key -> value, UTF-8) as the database holds them.
std::map<std::string, std::string> RecordsOf(const CollectorState& state, const std::string& nickname) {
  std::map<std::string, std::string> records;
  ForEachSectionEntry(CollectionDatabase::PathIn(state.programDirectory), Utf8ToLocal(nickname),
                      [&](std::string_view key, std::string_view value) {
                        records[std::string(key)] = LocalToUtf8(Text(value));
                      });
  return records;
}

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
