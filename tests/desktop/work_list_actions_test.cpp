// What a user does with a row of the list: double-click to play its video, or pick from its
// menu. URLs go to the desktop's opener, which the tests replace: nothing is launched.

#include "app/desktop/work_list_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "app/desktop/main_window.h"
#include "app/desktop/qt_desktop.h"
#include "app/service/service_endpoints.h"
#include "fields/local_utf8.h"
#include "tests/desktop/qt_printers.h"
#include "tests/support/scratch_folder.h"

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

class WorkListActionsTest : public ::testing::Test {
 protected:
  // Row 0: saved video; row 1: its file never arrived; row 2: an empty file (a failed
  // download); row 3: no file and no cells set but the number.
  WorkListActionsTest() : desktop(window) {
    desktop.SetUrlOpener([this](const QUrl& url) { opened.push_back(url); });
    desktop.RowActions().SetWorkAddress(
        [](const Text& workId) { return ServiceEndpoints{}.WorkAddress(workId); });
    window.ShowAtPlace();
    for (const char* caption : {"编号", "标题", "ID", "下载", "无水印地址"}) {
      desktop.AppendColumn(Utf8ToLocal(caption), 100);
    }
    const std::string author = (folder.Path() / "作者").string();
    std::filesystem::create_directories(author);
    for (int r = 0; r < 4; ++r) {
      desktop.AppendRow();
      desktop.SetCell(r, 0, std::to_string(r + 1));
      if (r == 3) continue;
      desktop.SetCell(r, 2, "73000" + std::to_string(r));
      desktop.SetCell(r, 4, "https://v26-web.example/play/" + std::to_string(r) + "?a=1&b=2");
      files.push_back(author + "/" + std::to_string(r + 1) + "、标题 " + std::to_string(r) + ".mp4");
      desktop.SetRowFile(r, Utf8ToLocal(files.back()));
    }
    WriteFileBytes(files[0], "video bytes");
    WriteFileBytes(files[2], "");
    view = window.WorkList();
    QApplication::processEvents();
  }

  QPoint CellCentre(int row) const {
    return view->visualRect(view->model()->index(row, 1)).center();
  }

  // A double-click as the window system delivers it: press, release, double-click, release.
  void DoubleClick(int row) {
    const QPoint at = CellCentre(row);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  // The menu a right-click on row brings up, or nullptr when none comes.
  QMenu* RightClick(QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  ScratchFolder folder;
  MainWindow window;
  QtDesktop desktop;
  QTreeView* view = nullptr;
  std::vector<std::string> files;  // UTF-8
  std::vector<QUrl> opened;
};

TEST_F(WorkListActionsTest, DoubleClickPlaysOnlyASavedVideo) {
  for (int row : {1, 2, 3, 0}) DoubleClick(row);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(Q(files[0])));
  EXPECT_TRUE(opened[0].isLocalFile());
}

TEST_F(WorkListActionsTest, MenuOpensAndCopiesWhatTheRowHolds) {
  struct Expected {
    const char* text;
    bool enabled;
    QUrl opens;          // empty: opens nothing
    QString clipboard;   // null: copies nothing
  };
  const QString workAddress = Q("https://www.douyin.com/video/730000");
  const QString videoAddress = Q("https://v26-web.example/play/0?a=1&b=2");
  const std::vector<std::pair<int, std::vector<Expected>>> rows = {
      {0,
       {{"打开视频", true, QUrl::fromLocalFile(Q(files[0])), QString()},
        {"打开所在文件夹", true, QUrl::fromLocalFile((folder.Path() / "作者").c_str()), QString()},
        {"复制作品地址", true, QUrl(), workAddress},
        {"复制视频地址", true, QUrl(), videoAddress}}},
      {1,
       {{"打开视频", false, QUrl(), QString()},
        {"打开所在文件夹", false, QUrl(), QString()},
        {"复制作品地址", true, QUrl(), Q("https://www.douyin.com/video/730001")},
        {"复制视频地址", true, QUrl(), Q("https://v26-web.example/play/1?a=1&b=2")}}},
      {3,
       {{"打开视频", false, QUrl(), QString()},
        {"打开所在文件夹", false, QUrl(), QString()},
        {"复制作品地址", false, QUrl(), QString()},
        {"复制视频地址", false, QUrl(), QString()}}},
  };
  for (const auto& [row, entries] : rows) {
    for (const Expected& e : entries) {
      SCOPED_TRACE(std::to_string(row) + " " + e.text);
      QMenu* menu = RightClick(CellCentre(row));
      ASSERT_NE(menu, nullptr);
      QAction* action = nullptr;
      for (QAction* a : menu->actions()) {
        if (a->text() == QString::fromUtf8(e.text)) action = a;
      }
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->isEnabled(), e.enabled);
      opened.clear();
      QGuiApplication::clipboard()->setText(Q("before"));
      if (e.enabled) action->trigger();
      menu->hide();
      QApplication::processEvents();
      EXPECT_EQ(opened, e.opens.isEmpty() ? std::vector<QUrl>{} : std::vector<QUrl>{e.opens});
      EXPECT_EQ(QGuiApplication::clipboard()->text(),
                e.clipboard.isNull() ? Q("before") : e.clipboard);
    }
  }
  // Below the last row there is nothing to act on.
  EXPECT_EQ(RightClick(QPoint(5, view->viewport()->height() - 5)), nullptr);
}

}  // namespace
