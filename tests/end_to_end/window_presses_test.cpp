// Presses as a user makes them in the real window, by the buttons' captions: a press that
// finds nothing to do gives its buttons back before its message box waits for OK, and the
// status bar shows the save folder and what the last update found.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/startup.h"
#include "app/collection/update_all.h"
#include "app/collection/workflow.h"
#include "app/desktop/main_window.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "app/platform/worker_threads.h"
#include "app/store/collection_database.h"
#include "fields/local_utf8.h"
#include "tests/desktop/window_captions.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The message box on screen; nullptr when none is.
QMessageBox* OpenMessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  }
  return nullptr;
}

// The real window wired as the program wires it, to the fake service.
class WindowPressesTest : public ::testing::Test {
 protected:
  WindowPressesTest() {
    std::filesystem::create_directories(saveFolder);
    state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
    state->Database().WriteSaveFolder(Utf8ToLocal(saveFolder.string() + "/"));
    // As start-up leaves it, so a press never waits for the start-up worker.
    state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
    desktop = std::make_shared<QtDesktop>(window);
    WorkflowTimings timings;
    timings.pauseAfterNewWorkMilliseconds = 5;
    DownloadSettings download;
    download.trustedCertificatePem = service.CertificatePem();
    workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    window.SetCollectHandler([this] { OnCollectClicked(workflow); });
    window.SetUpdateAllHandler([this] { OnUpdateAllClicked(workflow); });
    window.ShowAtPlace();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    StartStartupWorker(*state, *desktop);
  }

  ~WindowPressesTest() override {
    if (QMessageBox* box = OpenMessageBox()) box->accept();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return WaitForDetachedWorkers(std::chrono::milliseconds(0)); }, 60000))
        << "workers still run";
  }

  bool ButtonsBack() const {
    return window.CollectButton()->isEnabled() && window.CollectButton()->text() == Q("采集") &&
           window.UpdateAllButton()->isEnabled() &&
           window.UpdateAllButton()->text() == Q("更新全部作者");
  }

  QString Status(const char* name) const {
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }

  FakeDouyinService service;
  ScratchFolder scratch;
  const std::filesystem::path saveFolder = scratch.Path() / "videos";
  std::shared_ptr<CollectorState> state;
  MainWindow window;
  std::shared_ptr<QtDesktop> desktop;
  WorkflowPtr workflow;
};

TEST_F(WindowPressesTest, ButtonsAreBackWhileTheMessageBoxWaits) {
  const std::string nothing = service.ShortLinkTo("https://www.douyin.com/user/MS4wLjABAAAA");
  struct Case {
    const char* what;
    const char* caption;
    std::string linkText;
    const char* message;
  } cases[] = {
      {"an update of a database without authors", "更新全部作者", "",
       "数据库里还没有可以更新的作者：先粘贴作者的作品链接，点击采集。"},
      {"a text without a link", "采集", "看看这个作者", "请输入正确的作品链接"},
      {"a short link that names no work", "采集", nothing, "请输入正确的作品链接"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.linkText.empty()) window.LinkEdit()->setText(Q(c.linkText));
    ASSERT_TRUE(ClickCaption(window, Q(c.caption)));
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMessageBox() != nullptr; }, 30000));
    QMessageBox* box = OpenMessageBox();
    EXPECT_EQ(box->text(), Q(c.message));
    // The window has had every call the worker made before the box: the buttons are back.
    QApplication::processEvents();
    EXPECT_TRUE(ButtonsBack()) << window.CollectButton()->text().toStdString() << " / "
                               << window.UpdateAllButton()->text().toStdString();
    EXPECT_TRUE(OpenMessageBox() != nullptr) << "still waiting for its OK";
    box->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMessageBox() == nullptr; }, 5000));
  }
  EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("LastUpdateStatus"))->isVisible())
      << "no update ran";
}

TEST_F(WindowPressesTest, TheStatusBarShowsTheSaveFolderAndTheLastUpdate) {
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Status("SaveFolderStatus") == Q("保存位置：" + saveFolder.string() + "/"); }, 5000))
      << Status("SaveFolderStatus").toStdString();

  const FakeAuthor author = MakeFakeAuthor(41, "状态栏作者", 3, 2000);
  service.AddAuthor(author);
  window.LinkEdit()->setText(Q(service.ShortLink(author.works[0].awemeId)));
  ASSERT_TRUE(ClickCaption(window, Q("采集")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.Balloon()->Text().startsWith(Q("当前作者已采集完毕")) && ButtonsBack(); },
      60000));
  EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("LastUpdateStatus"))->isVisible())
      << "a collection is no update";

  // The update reaches the author; without its web page nothing is listed.
  ASSERT_TRUE(ClickCaption(window, Q("更新全部作者")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.Balloon()->Text().startsWith(Q("更新全部作者已完毕")) && ButtonsBack(); },
      60000))
      << window.Balloon()->Text().toStdString();
  QLabel* lastUpdate = window.findChild<QLabel*>(QStringLiteral("LastUpdateStatus"));
  EXPECT_TRUE(lastUpdate->isVisible());
  EXPECT_TRUE(lastUpdate->toolTip().startsWith(Q("上次更新 ")));
  EXPECT_TRUE(lastUpdate->toolTip().endsWith(Q("：没有新作品"))) << lastUpdate->toolTip().toStdString();
}

}  // namespace
