// The real window, laid out with Debian's Chinese font (fonts-wqy-microhei), at its first
// size and at its least, with short and long captions and status texts: every label and
// button holds its text (measured with QFontMetrics against the widget's rectangle), no
// caption wraps, and no two controls overlap. ctest runs this file's tests a second time at
// QT_SCALE_FACTOR=1.5 (tests/desktop/CMakeLists.txt).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/main_window.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The application's font for one test: the Chinese font the fit is judged with.
class ChineseFont {
 public:
  ChineseFont() : before_(QApplication::font()) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(9);
    QApplication::setFont(font);
  }
  ~ChineseFont() { QApplication::setFont(before_); }

 private:
  QFont before_;
};

// The part of w that shows, in window coordinates: its rectangle cut by every parent's.
QRect ShownRect(const QWidget* w, const QWidget* window) {
  QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  }
  return shown;
}

bool Inside(const QWidget* w, const QWidget* ancestor) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (p == ancestor) return true;
  }
  return false;
}

std::string Name(const QWidget* w) {
  return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
}

// What does not fit in the window as it is now, one line each: a text its widget cuts off
// or wraps, a caption hidden behind the tool bar's overflow, two controls that overlap, a
// usage text that neither fits nor scrolls.
std::vector<std::string> Misfits(MainWindow& window) {
  std::vector<std::string> found;
  std::vector<QWidget*> controls;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || !w->isVisible()) continue;
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
        !qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractScrollArea*>(w)) {
      continue;
    }
    // The parts of the list (its header, its scroll bars) are the list's own business.
    if (Inside(w, window.WorkList())) continue;
    controls.push_back(w);
  }

  for (QWidget* w : controls) {
    const QFontMetrics metrics = w->fontMetrics();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      const QString text = button->text();
      if (text.isEmpty()) continue;
      const QRect inner = button->contentsRect();
      if (metrics.horizontalAdvance(text) > inner.width() ||
          metrics.height() > inner.height() || button->width() < button->sizeHint().width() ||
          button->height() < button->sizeHint().height()) {
        found.push_back("the button \"" + text.toStdString() + "\" is " +
                        std::to_string(button->width()) + "x" + std::to_string(button->height()) +
                        ", its caption needs " + std::to_string(button->sizeHint().width()) + "x" +
                        std::to_string(button->sizeHint().height()));
      }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = label->text();
      if (text.isEmpty()) continue;
      const QRect inner = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                         -label->margin(), -label->margin());
      const int flags = static_cast<int>(label->alignment()) |
                        (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
      const QRect needed = metrics.boundingRect(inner, flags, text);
      if (needed.width() > inner.width() || needed.height() > inner.height()) {
        found.push_back("the label " + Name(label) + " is " + std::to_string(inner.width()) + "x" +
                        std::to_string(inner.height()) + ", its text needs " +
                        std::to_string(needed.width()) + "x" + std::to_string(needed.height()));
      }
    }
  }

  for (QAction* action : window.findChild<QToolBar*>(QStringLiteral("ActionBar"))->actions()) {
    if (action->isSeparator()) continue;
    QWidget* button = window.findChild<QToolBar*>(QStringLiteral("ActionBar"))->widgetForAction(action);
    if (!button || !button->isVisible()) {
      found.push_back("\"" + action->text().toStdString() + "\" is hidden in the tool bar's overflow");
    }
  }

  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      QWidget* a = controls[i];
      QWidget* b = controls[j];
      if (Inside(a, b) || Inside(b, a)) continue;
      const QRect overlap = ShownRect(a, &window) & ShownRect(b, &window);
      if (!overlap.isEmpty()) {
        found.push_back(Name(a) + " and " + Name(b) + " overlap by " +
                        std::to_string(overlap.width()) + "x" + std::to_string(overlap.height()));
      }
    }
  }

  QScrollArea* usage = window.UsageArea();
  const int needed = usage->widget()->heightForWidth(usage->viewport()->width());
  if (needed > usage->viewport()->height() &&
      (!usage->verticalScrollBar()->isVisible() || usage->verticalScrollBar()->maximum() <= 0)) {
    found.push_back("the usage text needs " + std::to_string(needed) + " pixels, has " +
                    std::to_string(usage->viewport()->height()) + " and does not scroll");
  }
  return found;
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Every state whose texts are longest: a press running, a login held, a save folder of
// many levels and a long report of the last update.
void ShowLongestTexts(MainWindow& window) {
  window.CollectButton()->setText(Q("采集中"));
  window.UpdateAllAction()->setText(Q("更新中"));
  window.SetLoggedIn(true);
  window.ShowSaveFolder(Q("/home/用户/视频/抖音/收藏的作者/二〇二六年/十二月/一个很长的文件夹名字/"));
  window.ShowLastUpdate(
      Q("上次更新 12-14 10:31：采集了12位作者的345个作品，下载失败6个，3位作者没有更新"));
}

TEST(WindowFitTest, EveryTextFitsAtTheFirstAndTheLeastSize) {
  ChineseFont font;
  MainWindow window;
  ASSERT_TRUE(QFontInfo(window.font()).family().startsWith(QStringLiteral("WenQuanYi")))
      << "fonts-wqy-microhei is missing (scripts/setup installs it): "
      << QFontInfo(window.font()).family().toStdString();
  if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
    // The same logical layout, drawn with 1.5 device pixels to each.
    window.ShowAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_DOUBLE_EQ(window.devicePixelRatio(), std::atof(scale));
  } else {
    window.ShowAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry(), MainWindow::kFirstFrame);
  }
  Settle();
  const QSize first = window.size();
  for (const bool longest : {false, true}) {
    SCOPED_TRACE(longest ? "the longest texts" : "at the start");
    if (longest) ShowLongestTexts(window);
    window.resize(first);
    Settle();
    std::vector<std::string> misfits = Misfits(window);
    EXPECT_TRUE(misfits.empty()) << "at the first size:\n" << testing::PrintToString(misfits);

    window.resize(1, 1);
    Settle();
    EXPECT_EQ(window.size(), window.minimumSize());
    EXPECT_LT(window.width(), first.width()) << "the window narrows";
    misfits = Misfits(window);
    EXPECT_TRUE(misfits.empty()) << "at the least size " << window.width() << "x"
                                 << window.height() << ":\n"
                                 << testing::PrintToString(misfits);
  }
}

}  // namespace
