#pragma once
// The fixture of the tests with the system's real browser and the real window: one fake
// service for the whole test program (its certificate trusted in the test home's NSS
// database), a window wired to a workflow and a web session of each test's own, and what
// the tests look at (rows, records, files, the balloon, the requests since the test began).

#include <gtest/gtest.h>


#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/browser/browser_page.h"
#include "app/browser/browser_process.h"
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
#include "tests/browser/real_browser/browser_user.h"
#include "tests/support/nss_trust.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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

  void Start(const FakeAuthor& author, const std::function<void(WebSessionSettings&)>& adjust = {}) {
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
    web.profileFolder = (scratch.Path() / "浏览器资料").string();
    web.scrollAnswerMilliseconds = 3000;
    web.fruitlessScrolls = 3;
    web.userWaitMilliseconds = 60000;
    if (adjust) adjust(web);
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

  // The page of the browser that came to the front, with an address holding part: what
  // the user sees.
  BrowserUser::Page WaitForShownPage(const std::string& part = "") {
    BrowserUser user(*session);
    BrowserUser::Page shown;
    if (!QTest::qWaitFor([&] { return !(shown = user.ShownPage(part)).targetId.empty(); }, 60000)) return {};
    return shown;
  }

  // Logs in as the user does: "登录抖音", the simulated scan of the home page that comes to
  // the front, then, once the window says "已登录抖音", that page's window closed.
  void LogInInsideTrawlix() {
    QTest::mouseClick(window.LoginButton(), Qt::LeftButton);
    BrowserUser user(*session);
    BrowserUser::Page login;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          login = user.ShownPage(service.WebOrigin());
          return login.title.find("抖音") != std::string::npos;
        },
        60000))
        << "the login window did not show the home page";
    // The title shows before the page's body is read: the button is pressed once it is there.
    EXPECT_TRUE(user.Click(login.targetId, "scan-button"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.LoginButton()->text() == Q("已登录抖音"); }, 60000));
    EXPECT_TRUE(user.Close(login.targetId));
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

  FakeDouyinService& service = SharedTrustedService();
  size_t requestsBefore = 0;
  ScratchFolder scratch;
  const fs::path saveFolder = scratch.Path() / "videos";
  MainWindow window;
  std::shared_ptr<CollectorState> state;
  std::shared_ptr<QtDesktop> desktop;
  WorkflowPtr workflow;
  std::unique_ptr<WebSession> session;
};

inline std::vector<int> InOrder(int count) {
  std::vector<int> order;
  for (int i = 0; i < count; ++i) order.push_back(i);
  return order;
}

// The author's records (key -> value, UTF-8) as the database holds them.
inline std::map<std::string, std::string> RecordsOf(const CollectorState& state, const std::string& nickname) {
  std::map<std::string, std::string> records;
  ForEachSectionEntry(CollectionDatabase::PathIn(state.programDirectory), Utf8ToLocal(nickname),
                      [&](std::string_view key, std::string_view value) {
                        records[std::string(key)] = LocalToUtf8(Text(value));
                      });
  return records;
}
