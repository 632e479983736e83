// The window as a desktop user handles it: enlarging it, Enter in the link box, dropping a
// link on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <map>

#include "app/desktop/main_window.h"
#include "tests/desktop/qt_printers.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The window's first size is no bound: it shrinks to what its texts need (the fit itself is
// window_fit_test.cpp's) and grows without end, the list taking what it gains.
TEST(MainWindowInputTest, TheListTakesWhatTheWindowGains) {
  MainWindow window;
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QSize start = window.size();
  const QSize least = window.minimumSize();
  EXPECT_LT(least.width(), start.width());
  EXPECT_LT(least.height(), start.height());
  const QSize list = window.WorkList()->size();
  std::map<QWidget*, QSize> fixed;  // what keeps its size
  for (QWidget* w : {static_cast<QWidget*>(window.CollectButton()),
                     static_cast<QWidget*>(window.UpdateAllButton()),
                     static_cast<QWidget*>(window.LoginButton())}) {
    fixed[w] = w->size();
  }

  for (const QSize gained : {QSize(300, 200), QSize(0, 50), QSize(120, 0)}) {
    SCOPED_TRACE(gained.width() * 1000 + gained.height());
    window.resize(start + gained);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), start + gained);
    EXPECT_EQ(window.WorkList()->width(), list.width() + gained.width());
    // A wider window wraps the usage text into fewer lines: the list gets those too.
    EXPECT_GE(window.WorkList()->height(), list.height() + gained.height());
    for (const auto& [w, size] : fixed) EXPECT_EQ(w->size(), size) << w->objectName().toStdString();
  }
  window.resize(QSize(200, 150));
  QApplication::processEvents();
  EXPECT_EQ(window.size(), least) << "never below what the texts need";
  window.resize(start);
  QApplication::processEvents();
  EXPECT_EQ(window.WorkList()->size(), list);
}

TEST(MainWindowInputTest, EnterInTheLinkBoxCollectsWhenTheButtonIsEnabled) {
  MainWindow window;
  int collects = 0;
  window.SetCollectHandler([&] { ++collects; });
  window.ShowAtPlace();
  window.LinkEdit()->setFocus();
  QTest::keyClick(window.LinkEdit(), Qt::Key_Return);
  QTest::keyClick(window.LinkEdit(), Qt::Key_Enter);
  EXPECT_EQ(collects, 2);
  // While a collection runs the button is disabled, and Enter starts nothing either.
  window.CollectButton()->setEnabled(false);
  QTest::keyClick(window.LinkEdit(), Qt::Key_Return);
  EXPECT_EQ(collects, 2);
  // Enter elsewhere is no click.
  window.CollectButton()->setEnabled(true);
  QTest::keyClick(window.WorkList(), Qt::Key_Return);
  EXPECT_EQ(collects, 2);
}

// Drags data onto the window at point (client coordinates) through the window system's
// side, so the drop goes wherever the toolkit sends it; true when the drop was taken.
bool Drop(MainWindow& window, QPoint point, QMimeData* data) {
  QWindow* handle = window.windowHandle();
  QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &enter);
  if (!enter.isAccepted()) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(handle, &leave);
    return false;
  }
  QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &drop);
  return drop.isAccepted();
}

TEST(MainWindowInputTest, DroppedLinkReplacesTheLinkBoxText) {
  MainWindow window;
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString before = window.LinkEdit()->text();
  // Points of the window's client area.
  const auto centre = [&](QWidget* w) { return w->mapTo(&window, w->rect().center()); };
  const QPoint onEdit = centre(window.LinkEdit());
  const QPoint onList = centre(window.WorkList());
  const QPoint onLabel = centre(window.UsageArea());

  struct Case {
    const char* name;
    QPoint at;
    QStringList urls;  // as a browser drags a link
    QString text;      // as dragged text
    QString shown;     // the link box afterwards; empty: the drop is refused, text unchanged
  };
  const Case cases[] = {
      {"text on the link box replaces, not inserts", onEdit, {},
       Q("  7.99 复制打开抖音 https://v.douyin.com/abc123/ \n"),
       Q("7.99 复制打开抖音 https://v.douyin.com/abc123/")},
      {"address on the list", onList, {Q("https://www.douyin.com/video/7300000000000000001")},
       Q("ignored when an address comes"), Q("https://www.douyin.com/video/7300000000000000001")},
      {"the web address among files", onLabel,
       {Q("file:///tmp/a.mp4"), Q("https://v.douyin.com/xyz/")}, QString(),
       Q("https://v.douyin.com/xyz/")},
      {"every web address of several, one a line", onList,
       {Q("https://v.douyin.com/xyz/"), Q("file:///tmp/a.mp4"),
        Q("https://www.douyin.com/video/7300000000000000002")},
       QString(), Q("https://v.douyin.com/xyz/\nhttps://www.douyin.com/video/7300000000000000002")},
      {"lines of text keep their breaks", onEdit, {},
       Q(" 小李 https://v.douyin.com/a1/\r\n\n2.https://www.douyin.com/video/7300000000000000002\n"),
       Q("小李 https://v.douyin.com/a1/\r\n\n2.https://www.douyin.com/video/7300000000000000002")},
      {"files only", onEdit, {Q("file:///tmp/a.mp4")}, Q("/tmp/a.mp4"), QString()},
      {"blank text", onList, {}, Q(" \n\t"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.LinkEdit()->setText(before);
    QMimeData data;
    if (!c.urls.isEmpty()) data.setUrls(QList<QUrl>(c.urls.begin(), c.urls.end()));
    if (!c.text.isNull()) data.setText(c.text);
    const bool taken = Drop(window, c.at, &data);
    EXPECT_EQ(taken, !c.shown.isEmpty());
    EXPECT_EQ(window.LinkEdit()->text(), c.shown.isEmpty() ? before : c.shown);
  }
}

TEST(MainWindowInputTest, PastedLinesKeepEveryLink) {
  MainWindow window;
  window.ShowAtPlace();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QLineEdit* edit = window.LinkEdit();
  edit->setFocus();
  // A list as long as people keep, beyond the 32767 characters a line edit holds unless told.
  QString longList;
  for (int i = 0; longList.size() <= 40000; ++i) {
    longList += Q("作者") + QString::number(i) + Q(" https://v.douyin.com/c") + QString::number(i) +
                Q("/\n");
  }
  const QString pastes[] = {
      Q("https://v.douyin.com/a1/\nhttps://v.douyin.com/b2/\n"),
      Q("1.https://www.douyin.com/video/7300000000000000001\r\n2.https://v.douyin.com/b2/"),
      longList,
  };
  for (const QString& pasted : pastes) {
    SCOPED_TRACE(pasted.left(60).toStdString());
    edit->setText(Q("https://v.douyin.com/old/"));
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), pasted);
  }
}

}  // namespace
