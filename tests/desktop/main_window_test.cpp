#include "app/desktop/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <chrono>
#include <optional>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/store/collection_database.h"
#include "app/collection/collector_state.h"
#include "app/desktop/notice_balloon.h"
#include "app/desktop/qt_desktop.h"
#include "fields/local_utf8.h"
#include "app/collection/startup.h"
#include "app/platform/worker_threads.h"
#include "tests/support/sandbox.h"
#include "tests/support/scratch_folder.h"
#include "tests/desktop/window_captions.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Processes window events until done() holds or about five seconds pass.
template <typename Done>
bool SpinUntil(Done done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(10);
  }
  return done();
}

TEST(MainWindowTest, EveryControlShowsItsTextInItsPlace) {
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(window.windowTitle().startsWith(Q("Trawlixv1.0")));
  EXPECT_GT(window.windowTitle().size(), Q("Trawlixv1.0").size()) << "attribution follows";
  EXPECT_EQ(window.frameGeometry(), MainWindow::kFirstFrame);

  struct Control {
    const char* name;
    QString text;
  };
  const Control controls[] = {
      {"LinkLabel", Q("抖音链接")},
      {"LinkEdit", Q("https://v.douyin.com/iRNBho6/")},
      {"CollectButton", Q("采集")},
      {"UpdateAllButton", Q("更新全部作者")},
      {"LoginButton", Q("登录抖音")},
      {"SettingsButton", Q("设置")},
      {"ConfigButton", Q("查看预配置文件")},
      {"SaveFolderButton", Q("更改视频保存位置")},
      {"UsageLabel",
       Q("使用说明：\n非置顶的最新作品链接，复制到上面的链接框，点击采集。复制置顶的链接将会无法采集！！！\n"
         "也可以粘贴合集、喜欢、收藏的链接，各存一个文件夹。已采集的作者和列表，只采集新作品！")},
      {"HintLabel",
       Q("保存视频，图文作品的图片和实况；封面、音乐、日期范围和作品信息表在“设置”里选。\n"
         "禁止保存的作品无法下载。")},
      {"LoginStatus", Q("未登录抖音")},
      {"SaveFolderStatus", Q("保存位置：未选择")},
      {"WorkList", QString()},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = window.findChild<QWidget*>(Q(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    EXPECT_EQ(text, c.text);
  }
  EXPECT_FALSE(window.findChild<QWidget*>(Q("LastUpdateStatus"))->isVisible())
      << "nothing to say before an update";
  EXPECT_TRUE(window.CollectButton()->isEnabled());
  ASSERT_NE(window.WorkList()->model(), nullptr);
  EXPECT_EQ(window.WorkList()->model()->columnCount(), 0);
  EXPECT_FALSE(window.WorkList()->rootIsDecorated());
  EXPECT_FALSE(window.Balloon()->isVisible());

  // Top to bottom: the tool bar, the link box with "采集", the usage text, the list that
  // takes the rest, the status bar.
  const auto top = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)).y(); };
  const auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
  QWidget* toolBar = window.findChild<QWidget*>(Q("ActionBar"));
  QWidget* statusBar = window.findChild<QWidget*>(Q("StatusBar"));
  EXPECT_LE(bottom(toolBar), top(window.LinkEdit()));
  EXPECT_TRUE(top(window.CollectButton()) < bottom(window.LinkEdit()) &&
              top(window.LinkEdit()) < bottom(window.CollectButton()))
      << "one row";
  EXPECT_LE(bottom(window.CollectButton()), top(window.UsageArea()));
  EXPECT_LE(bottom(window.UsageArea()), top(window.WorkList()));
  EXPECT_LE(bottom(window.WorkList()), top(statusBar));
  EXPECT_GT(window.WorkList()->height(), window.height() / 2) << "the list takes the most";

  // The texts really paint: the rendered window is not a blank area where they stand.
  QImage label = window.UsageArea()->viewport()->grab().toImage();
  EXPECT_GT(label.size().width(), 0);
  bool inked = false;
  for (int y = 0; y < label.height() && !inked; ++y) {
    for (int x = 0; x < label.width() && !inked; ++x) {
      inked = qGray(label.pixel(x, y)) < 100;
    }
  }
  EXPECT_TRUE(inked);
}

// Every action is found by its caption, as a user or an assistive tool finds it, and does
// what it says; the login's caption follows the session.
TEST(MainWindowTest, EveryActionIsTriggeredByItsCaption) {
  MainWindow window;
  int collect = 0, updateAll = 0, save = 0, config = 0, settings = 0, login = 0;
  window.SetCollectHandler([&] { ++collect; });
  window.SetUpdateAllHandler([&] { ++updateAll; });
  window.SetLoginHandler([&] { ++login; });
  window.SetSaveFolderHandler([&] { ++save; });
  window.SetConfigHandler([&] { ++config; });
  window.SetSettingsHandler([&] { ++settings; });
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  struct Case {
    const char* caption;
    const int* count;
  } cases[] = {{"采集", &collect},         {"更新全部作者", &updateAll},
               {"登录抖音", &login},       {"设置", &settings},
               {"查看预配置文件", &config}, {"更改视频保存位置", &save}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QAbstractButton* button = ButtonWithCaption(window, Q(c.caption));
    ASSERT_NE(button, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), Q(c.caption));
    // The login's button also opens the menu of the user's own lists.
    EXPECT_EQ(accessible->role(), c.count == &login ? QAccessible::ButtonMenu : QAccessible::Button);
    EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0) << "reached with the keyboard too";
    const int before = *c.count;
    ASSERT_TRUE(ClickCaption(window, Q(c.caption)));
    EXPECT_EQ(*c.count, before + 1);
  }
  // Keys reach them as well: the focused button takes Space.
  QAbstractButton* config_ = ButtonWithCaption(window, Q("查看预配置文件"));
  config_->setFocus();
  QTest::keyClick(config_, Qt::Key_Space);
  EXPECT_EQ(config, 2);

  window.SetLoggedIn(true);
  EXPECT_EQ(window.LoginButton()->text(), Q("已登录抖音"));
  EXPECT_EQ(window.findChild<QLabel*>(Q("LoginStatus"))->text(), Q("已登录抖音"));
  ASSERT_TRUE(ClickCaption(window, Q("已登录抖音")));
  EXPECT_EQ(login, 2);
  window.SetLoggedIn(false);
  EXPECT_EQ(window.findChild<QLabel*>(Q("LoginStatus"))->text(), Q("未登录抖音"));

  // The user's own lists, in the login's menu, take a click only once logged in.
  int likes = 0, favourites = 0;
  window.SetOwnLikesHandler([&] { ++likes; });
  window.SetOwnFavouritesHandler([&] { ++favourites; });
  for (const char* entry : {"我的喜欢", "我的收藏"}) {
    SCOPED_TRACE(entry);
    EXPECT_FALSE(ClickMenuEntry(window, Q("登录抖音"), Q(entry))) << "no login, no click";
  }
  EXPECT_EQ(likes + favourites, 0);
  window.SetLoggedIn(true);
  EXPECT_TRUE(ClickMenuEntry(window, Q("已登录抖音"), Q("我的喜欢")));
  EXPECT_TRUE(ClickMenuEntry(window, Q("已登录抖音"), Q("我的收藏")));
  EXPECT_EQ(likes, 1);
  EXPECT_EQ(favourites, 1);
  EXPECT_EQ(login, 2) << "the menu's entries are not the login";
  EXPECT_EQ(collect, 1);
  EXPECT_EQ(updateAll, 1);
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(save, 1);
}

TEST(QtDesktopTest, WorkersDriveTheWindowThroughTheDesktop) {
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  window.LinkEdit()->setText(Q("https://v.douyin.com/abc/ 看看"));

  Text linkSeen;
  int rowSeen = -1;
  ScreenSize screen;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    linkSeen = desktop.LinkText();
    desktop.SetLinkText(Utf8ToLocal("已清理"));
    desktop.SetPressButtons({Utf8ToLocal("采集中"), false, Utf8ToLocal("更新中"), false});
    const char* captions[] = {"编号", "标题", "ID", "下载", "无水印地址"};
    const int widths[] = {60, 100, 100, 60, 350};
    for (int c = 0; c < 5; ++c) desktop.AppendColumn(Utf8ToLocal(captions[c]), widths[c]);
    for (int r = 0; r < 40; ++r) {
      rowSeen = desktop.AppendRow();
      desktop.SetCell(rowSeen, 0, std::to_string(r + 1));
      desktop.SetCell(rowSeen, 1, Utf8ToLocal("标题") + std::to_string(r + 1));
      desktop.ScrollToRow(rowSeen);
    }
    screen = desktop.PrimaryScreenSize();
    done = true;
  });
  ASSERT_TRUE(SpinUntil([&] { return done.load(); }));
  worker.join();
  ASSERT_TRUE(SpinUntil([&] { return window.WorkList()->model()->rowCount() == 40; }));

  EXPECT_EQ(LocalToUtf8(linkSeen), "https://v.douyin.com/abc/ 看看");
  EXPECT_EQ(window.LinkEdit()->text(), Q("已清理"));
  EXPECT_EQ(window.CollectButton()->text(), Q("采集中"));
  EXPECT_FALSE(window.CollectButton()->isEnabled());
  EXPECT_EQ(window.UpdateAllButton()->text(), Q("更新中"));
  EXPECT_FALSE(window.UpdateAllButton()->isEnabled());
  EXPECT_EQ(rowSeen, 39);
  EXPECT_EQ(desktop.RowCount(), 40);
  EXPECT_EQ(LocalToUtf8(desktop.CellText(39, 1)), "标题40");
  QAbstractItemModel* model = window.WorkList()->model();
  EXPECT_EQ(model->columnCount(), 5);
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), Q("无水印地址"));
  EXPECT_EQ(window.WorkList()->header()->sectionSize(0), 60);
  EXPECT_EQ(window.WorkList()->header()->sectionSize(4), 350);
  EXPECT_EQ(model->data(model->index(2, 1)).toString(), Q("标题3"));
  // The last row was scrolled into sight.
  QRect last = window.WorkList()->visualRect(model->index(39, 0));
  EXPECT_TRUE(window.WorkList()->viewport()->rect().intersects(last));
  QSize real = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(screen.width, real.width());
  EXPECT_EQ(screen.height, real.height());
}

TEST(QtDesktopTest, RowTooltipShowsWhereverThePointerRestsOnTheRow) {
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const char* caption : {"编号", "标题", "ID", "下载", "无水印地址"}) {
    desktop.AppendColumn(Utf8ToLocal(caption), 80);
  }
  for (int r = 0; r < 3; ++r) desktop.AppendRow();
  QTreeView* view = window.WorkList();
  QAbstractItemModel* model = view->model();
  ASSERT_TRUE(SpinUntil([&] { return model->rowCount() == 3; }));

  // Set from a worker after the row is shown: the view hears of it.
  std::thread worker([&] { desktop.SetRowTooltip(1, Utf8ToLocal("地址1：HTTP 403\n地址2：停滞超时")); });
  worker.join();
  const QString expected = Q("地址1：HTTP 403\n地址2：停滞超时");
  for (int c = 0; c < 5; ++c) EXPECT_EQ(model->data(model->index(1, c), Qt::ToolTipRole).toString(), expected) << c;
  EXPECT_FALSE(model->data(model->index(0, 3), Qt::ToolTipRole).isValid());
  EXPECT_EQ(LocalToUtf8(desktop.RowTooltip(1)), "地址1：HTTP 403\n地址2：停滞超时");

  // The pointer resting on the row's "下载" cell shows it.
  const QRect cell = view->visualRect(model->index(1, 3));
  QHelpEvent rest(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view->viewport(), &rest);
  EXPECT_EQ(QToolTip::text(), expected);
  QToolTip::hideText();
}

TEST(QtDesktopTest, BalloonAutoHidesOrStaysUntilReplaced) {
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  desktop.SetNoticeDisplayTime(200);
  NoticeBalloon* balloon = window.Balloon();

  desktop.PopUpNotice(Utf8ToLocal("当前作者数据已采集完毕，正在进行作品下载"), 400, 300, false);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->Text(), Q("当前作者数据已采集完毕，正在进行作品下载"));
  EXPECT_EQ(balloon->x() + balloon->width() / 2, 400);
  EXPECT_EQ(balloon->y() + balloon->height() / 2, 300);
  QTest::qWait(400);
  EXPECT_TRUE(balloon->isVisible()) << "a notice without auto-hide stays";

  desktop.PopUpNotice(Utf8ToLocal("编号1正在下载"), 400, 300, true);
  EXPECT_EQ(balloon->Text(), Q("编号1正在下载"));
  EXPECT_TRUE(SpinUntil([&] { return !balloon->isVisible(); }));

  // A stay-notice shown after an auto-hide one is not hidden by the old timer.
  desktop.PopUpNotice("a", 10, 10, true);
  desktop.PopUpNotice("b", 10, 10, false);
  QTest::qWait(400);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->Text(), Q("b"));
}

// The file dialogs and message boxes on screen now. None of them is modal: they are found
// among the windows.
std::vector<QWidget*> VisibleDialogs() {
  std::vector<QWidget*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w))) {
      found.push_back(w);
    }
  }
  return found;
}

// The one to answer first: a message box (a question stands above its dialog), else a
// file dialog; nullptr when none is open.
QWidget* OpenDialog() {
  QWidget* found = nullptr;
  for (QWidget* w : VisibleDialogs()) {
    if (qobject_cast<QMessageBox*>(w)) return w;
    found = w;
  }
  return found;
}

// Answers the dialogs that come up, in turn: each file dialog takes the next answer (a path
// to confirm, or nullopt to cancel); a message box is noted and given the next of the box
// answers (Yes when none is left).
class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::vector<std::optional<QString>> answers,
                          std::vector<QMessageBox::StandardButton> boxAnswers = {})
      : answers_(std::move(answers)), boxAnswers_(std::move(boxAnswers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(20);
  }
  std::vector<QString> messages;
  bool sawModal = false;  // none may block the window

 private:
  void Step() {
    QWidget* open = OpenDialog();
    if (open && open->isModal()) sawModal = true;
    if (auto* box = qobject_cast<QMessageBox*>(open)) {
      messages.push_back(box->text());
      QMessageBox::StandardButton answer =
          nextBox_ < boxAnswers_.size() ? boxAnswers_[nextBox_++] : QMessageBox::Yes;
      if (!box->button(answer)) answer = QMessageBox::Ok;
      box->button(answer)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(open)) {
      if (next_ >= answers_.size()) return;
      const std::optional<QString>& answer = answers_[next_];
      if (!answer) {
        ++next_;
        dialog->reject();
        return;
      }
      // The dialog loads its folder in the background and may select its preset again
      // when that ends: confirm only once the answer is what the dialog holds.
      // The answer is typed into the file-name field, as a user would.
      if (dialog->selectedFiles().value(0) != *answer) {
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
          edit->setText(*answer);
        }
        return;
      }
      ++next_;
      static_cast<QDialog*>(dialog)->accept();
    }
  }
  QTimer timer_;
  std::vector<std::optional<QString>> answers_;
  std::vector<QMessageBox::StandardButton> boxAnswers_;
  size_t next_ = 0;
  size_t nextBox_ = 0;
};

TEST(QtDesktopTest, SaveDialogKeepsItsValueAcrossCancel) {
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  DialogAnswerer answerer({std::nullopt, Q("/tmp/视频采集"), std::nullopt,
                           Q("/no-such-folder-here/视频采集"), std::nullopt});
  EXPECT_EQ(LocalToUtf8(desktop.AskSaveFileName()), "视频采集");
  EXPECT_EQ(LocalToUtf8(desktop.AskSaveFileName()), "/tmp/视频采集");
  EXPECT_EQ(LocalToUtf8(desktop.AskSaveFileName()), "/tmp/视频采集");
  // A folder that does not exist is refused; the dialog stays open until cancelled.
  EXPECT_EQ(LocalToUtf8(desktop.AskSaveFileName()), "/tmp/视频采集");
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_TRUE(answerer.messages[0].contains(Q("/no-such-folder-here")));
  EXPECT_FALSE(answerer.sawModal);
}

TEST(QtDesktopTest, ChoosingAnExistingFileAsksFirst) {
  ScratchFolder dir;
  const std::string existing = dir.Utf8() + "/视频采集";
  Sandbox::PutFile(existing, "x");
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  // "No" keeps the dialog open (then cancelled); "Yes" takes the name.
  DialogAnswerer answerer({Q(existing.c_str()), std::nullopt, Q(existing.c_str())},
                          {QMessageBox::No, QMessageBox::Yes});
  EXPECT_EQ(LocalToUtf8(desktop.AskSaveFileName()), "视频采集");
  EXPECT_EQ(LocalToUtf8(desktop.AskSaveFileName()), existing);
  ASSERT_EQ(answerer.messages.size(), 2u);
  EXPECT_TRUE(answerer.messages[0].contains(Q("视频采集")));
  EXPECT_EQ(Sandbox::ReadFile(existing), "x") << "the dialog itself writes nothing";
  EXPECT_FALSE(answerer.sawModal);
}

// While a worker waits for the save dialog and another for a message box, the window is
// blocked by neither: nothing is modal, so the window manager's close reaches the window.
// Every worker asking meanwhile waits for the same dialog; the desktop going away answers
// whoever still waits.
TEST(QtDesktopTest, DialogsLeaveTheWindowFree) {
  MainWindow window;
  auto desktop = std::make_unique<QtDesktop>(window);
  window.ShowAtPlace();
  std::atomic<int> answered{0};
  Text first, second;
  std::atomic<bool> messageReturned{false};
  std::thread startup([&] { first = desktop->AskSaveFileName(); ++answered; });
  ASSERT_TRUE(SpinUntil([] { return OpenDialog() != nullptr; }));
  std::thread button([&] { second = desktop->AskSaveFileName(); ++answered; });
  std::thread collect([&] {
    desktop->ShowMessage(Utf8ToLocal("请输入正确的作品链接"), Utf8ToLocal("信息："));
    messageReturned = true;
  });
  ASSERT_TRUE(SpinUntil([] { return VisibleDialogs().size() == 2; }));
  QTest::qWait(100);  // the second asker has joined
  int fileDialogs = 0;
  for (QWidget* w : VisibleDialogs()) {
    if (qobject_cast<QFileDialog*>(w)) ++fileDialogs;
    EXPECT_EQ(w->windowModality(), Qt::NonModal) << w->objectName().toStdString();
    EXPECT_FALSE(w->isModal());
  }
  EXPECT_EQ(fileDialogs, 1) << "one save dialog for both askers";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(answered.load(), 0);
  EXPECT_FALSE(messageReturned.load());
  // The window still takes input meanwhile.
  int clicks = 0;
  window.SetCollectHandler([&] { ++clicks; });
  QTest::mouseClick(window.CollectButton(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);

  desktop.reset();  // the window's end: the waiting workers get their answers
  ASSERT_TRUE(SpinUntil([&] { return answered == 2 && messageReturned; }));
  startup.join();
  button.join();
  collect.join();
  EXPECT_EQ(LocalToUtf8(first), "视频采集");
  EXPECT_EQ(LocalToUtf8(second), "视频采集");
  EXPECT_EQ(OpenDialog(), nullptr);
}

TEST(QtDesktopTest, MessageBoxBlocksOnlyTheCallingWorker) {
  MainWindow window;
  QtDesktop desktop(window);
  window.ShowAtPlace();
  std::atomic<bool> returned{false};
  QString text, title;
  bool returnedWhileShown = true;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(OpenDialog());
    if (!box) return;
    text = box->text();
    title = box->windowTitle();
    returnedWhileShown = returned.load();
    box->accept();
    closer.stop();
  });
  closer.start(20);
  std::thread worker([&] {
    desktop.ShowMessage(Utf8ToLocal("请输入正确的作品链接"), Utf8ToLocal("信息："));
    returned = true;
  });
  EXPECT_TRUE(SpinUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(text, Q("请输入正确的作品链接"));
  EXPECT_EQ(title, Q("信息："));
  EXPECT_FALSE(returnedWhileShown);
}

// The product's wiring of the close: the process ends with exit code 0 at once, while a
// worker still holds the shared state and keeps writing the database.
void CloseWithWorkersRunning(const std::string& dir) {
  // As the program's own: the state lives until the process ends.
  CollectorState& state = *new CollectorState(dir);
  MainWindow window;
  QtDesktop desktop(window);
  window.SetCloseHandler([] { EndProcess(0); });
  window.ShowAtPlace();
  StartDetached([&state] {
    for (int i = 1;; ++i) state.Database().AddWorkRecord("A", i, "id", "url");
  });
  StartDetached([] { PauseMilliseconds(1000000); });
  QTimer::singleShot(200, &window, &QWidget::close);
  QApplication::exec();
  std::_Exit(3);  // not reached when the close ends the process
}

TEST(MainWindowCloseTest, ClosingTheWindowEndsTheProcessWithCodeZero) {
  // The death test runs this body again in a fresh process: the folder is handed over
  // through the environment so both sides use the same one.
  const char* kDirVariable = "TRAWLIX_CLOSE_TEST_DIR";
  std::string dir;
  if (const char* inherited = std::getenv(kDirVariable)) {
    dir = inherited;
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "trawlix-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    setenv(kDirVariable, dir.c_str(), 1);
  }
  EXPECT_EXIT(CloseWithWorkersRunning(dir), ::testing::ExitedWithCode(0), "");
  unsetenv(kDirVariable);
  // The database the worker was writing is whole: it ends with a complete record line.
  std::string content = Sandbox::ReadFile(dir + "/数据库文件.ini");
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(content.empty());
  EXPECT_EQ(content.substr(0, 5), "[A]\r\n");
  EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  EXPECT_EQ(content.find(".part"), std::string::npos);
}

}  // namespace
