// The window's own updates on a schedule: the real window wired as the program wires it, the
// fake service, the authors' pages scripted (tests/browser has the real ones), and hours a
// second and a half long. The desktop's notifications go over a session bus of the test's
// own (run under dbus-run-session) to a notification service this test runs.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVariantMap>
#include <filesystem>
#include <mutex>

#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/update_all.h"
#include "app/collection/workflow.h"
#include "app/desktop/elided_label.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/schedule_timer.h"
#include "app/platform/worker_threads.h"
#include "app/store/auto_update.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"
#include "tests/collection/scripted_page.h"
#include "tests/desktop/window_captions.h"
#include "tests/end_to_end/schedule/notification_service.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// An hour of "自动更新间隔", as this test counts it.
constexpr auto kHour = 1500ms;

class ScheduleTest : public ::testing::Test {
 protected:
  ScheduleTest()
      : a(MakeFakeAuthor(61, "定时更新的作者甲", 5, 2000)), b(MakeFakeAuthor(62, "定时更新的作者乙", 3, 2000)) {
    for (const FakeAuthor* x : {&a, &b}) service.AddAuthor(*x);
    page = std::make_shared<ScriptedPage>(service, a, 8);
    page->Replace(b);
    fs::create_directories(saveFolder);
    state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
    state->Database().WriteSaveFolder(Utf8ToLocal(saveFolder.string() + "/"));
    state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
    desktop = std::make_shared<QtDesktop>(window);
    WorkflowTimings timings;
    timings.pauseAfterNewWorkMilliseconds = 5;
    DownloadSettings download;
    download.trustedCertificatePem = service.CertificatePem();
    workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    workflow->makePageSource = [this] { return page; };
    window.SetCollectHandler([this] { OnCollectClicked(workflow); });
    window.SetUpdateAllHandler([this] { OnUpdateAllClicked(workflow); });
    window.ShowAtPlace();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  ~ScheduleTest() override {
    WriteInterval("0");
    if (lookAtSchedule) lookAtSchedule();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WaitForDetachedWorkers(std::chrono::milliseconds(0)); }, 60000))
        << "workers still run";
  }

  void WriteInterval(const std::string& value) {
    ASSERT_TRUE(WriteProfileValue(state->Database().Path(), kGlobalSection, kAutoUpdateKey, Utf8ToLocal(value)));
  }

  bool ButtonsBack() const {
    return window.CollectButton()->isEnabled() && window.UpdateAllButton()->isEnabled();
  }

  void Collect(const FakeAuthor& x) {
    window.LinkEdit()->setText(Q(service.ShortLink(x.works[0].awemeId)));
    ASSERT_TRUE(ClickCaption(window, Q("采集")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ButtonsBack(); }, 60000));
  }

  // Works newer than any of x's, on the fake and its page.
  std::vector<FakeWork> Publish(FakeAuthor& x, int seed, int count) {
    const std::vector<FakeWork> works = MakeNewerWorks(x, seed, count, 2000);
    service.PublishWorks(x.secUid, works);
    x.works.insert(x.works.begin(), works.begin(), works.end());
    page->Replace(x);
    return works;
  }

  int Records(const FakeAuthor& x) const {
    int records = 0;
    ForEachSectionEntry(state->Database().Path(), Utf8ToLocal(x.nickname),
                        [&](std::string_view, std::string_view) { ++records; });
    return records;
  }

  ElidedLabel* Status(const char* name) const {
    return window.findChild<ElidedLabel*>(QString::fromLatin1(name));
  }

  // Waits until the scripted pages were opened opened times and no press runs.
  bool WaitForUpdateOpening(int opened) {
    return QTest::qWaitFor([&] { return page->Opened() >= opened && ButtonsBack(); }, 60000);
  }

  FakeDouyinService service;
  FakeAuthor a;
  FakeAuthor b;
  std::shared_ptr<ScriptedPage> page;
  ScratchFolder scratch;
  const fs::path saveFolder = scratch.Path() / "videos";
  std::shared_ptr<CollectorState> state;
  MainWindow window;
  std::shared_ptr<QtDesktop> desktop;
  WorkflowPtr workflow;
  NotificationService& notifications = NotificationService::Fresh();
  std::function<void()> lookAtSchedule;
};

// Two updates of the window's own, an interval apart: the first brings the new works and
// says so on the desktop, the second finds nothing and says nothing.
TEST_F(ScheduleTest, TwoUpdatesOfItsOwnTheFirstBringsNewWorksTheSecondFindsNothing) {
  Collect(a);
  Collect(b);
  const std::vector<FakeWork> newOfA = Publish(a, 71, 3);
  WriteInterval("1");
  const int openedBefore = page->Opened();

  lookAtSchedule = RunUpdateSchedule(workflow, window, kHour, 50ms);
  EXPECT_TRUE(Status("NextUpdateStatus")->isVisible());
  EXPECT_TRUE(Status("NextUpdateStatus")->FullText().startsWith(Q("下次自动更新 "))) << Status("NextUpdateStatus")->FullText().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.Bodies().empty(); }, 60000))
      << "no notification of the first update";
  EXPECT_EQ(notifications.Bodies(), QStringList{Q("1位作者有3个新作品")});
  EXPECT_EQ(notifications.Summaries(), QStringList{Q("Trawlix")});
  ASSERT_TRUE(WaitForUpdateOpening(openedBefore + 2)) << "the first update opened both pages";
  EXPECT_EQ(Records(a), 8);
  EXPECT_EQ(Records(b), 3);
  EXPECT_TRUE(Status("LastUpdateStatus")->FullText().contains(Q("采集了1位作者的3个作品")))
      << Status("LastUpdateStatus")->FullText().toStdString();

  // The second, an interval after the first ended: nothing new, nothing to say.
  ASSERT_TRUE(WaitForUpdateOpening(openedBefore + 4)) << "no second update";
  EXPECT_TRUE(Status("LastUpdateStatus")->FullText().contains(Q("没有新作品")))
      << Status("LastUpdateStatus")->FullText().toStdString();
  const QString summary = Q("更新全部作者已完毕：共2个作者，更新了2个，累计采集作品0，其中成功下载0个，下载失败0个。"
                            "\n其余2个作者没有新作品。");
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Balloon()->Text() == summary; }, 5000))
      << window.Balloon()->Text().toStdString();
  QTest::qWait(300);  // a notification on its way would arrive by now
  EXPECT_EQ(notifications.Bodies().size(), 1);
  EXPECT_EQ(Records(a), 8);

  // Off: no update of its own, and nothing said of a next one.
  WriteInterval("0");
  lookAtSchedule();
  EXPECT_FALSE(Status("NextUpdateStatus")->isVisible());
}

// An update whose list was cut short says what failed; a bad value of the key is said once
// and no update of its own runs.
TEST_F(ScheduleTest, AFailedUpdateIsNamedAndABadIntervalIsSaidOnce) {
  Collect(a);
  Publish(a, 72, 2);
  page->StallAt(0);
  WriteInterval("1");
  lookAtSchedule = RunUpdateSchedule(workflow, window, kHour, 50ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.Bodies().empty(); }, 60000));
  EXPECT_EQ(notifications.Bodies(),
            QStringList{Q("更新没有全部完成：「定时更新的作者甲」的作品列表没有列完。")});

  WriteInterval("每天");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ButtonsBack(); }, 60000));
  const int opened = page->Opened();
  lookAtSchedule();
  const QString said = Q("配置文件[全局存放]中的“自动更新间隔”值“每天”不是 0 到 8760 之间的整小时数，"
                         "按 0 处理：不自动更新。");
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Balloon()->Text() == said; }, 5000))
      << window.Balloon()->Text().toStdString();
  EXPECT_FALSE(Status("NextUpdateStatus")->isVisible());
  window.Balloon()->PopUp(Q("看过了"), 0, 0, false);
  QTest::qWait(static_cast<int>(2 * kHour.count()));
  EXPECT_EQ(window.Balloon()->Text(), Q("看过了")) << "said once";
  EXPECT_EQ(page->Opened(), opened) << "no update of its own";
}

}  // namespace
