// The real window's list paints a row's download progress in its "下载" cell, and only
// there, while the row downloads.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeView>

#include "app/desktop/download_progress_delegate.h"
#include "app/desktop/main_window.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/work_list_model.h"
#include "fields/local_utf8.h"

namespace {

// Pixels of the bar's colour inside one cell of the list as it is painted now.
int BarPixels(QTreeView* view, int row, int column) {
  QApplication::processEvents();
  const QImage image = view->viewport()->grab().toImage();
  const QRect cell = view->visualRect(view->model()->index(row, column));
  const QRgb bar = DownloadProgressDelegate::BarColor().rgb();
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      if (image.valid(x, y) && image.pixel(x, y) == bar) ++count;
    }
  }
  return count;
}

class WorkListProgressTest : public ::testing::Test {
 protected:
  WorkListProgressTest() : desktop(window) {
    window.ShowAtPlace();
    // The rows' columns, then those a second collection appends.
    for (int round = 0; round < 2; ++round) {
      for (const char* caption : {"编号", "标题", "ID", "下载", "无水印地址"}) {
        desktop.AppendColumn(Utf8ToLocal(caption), 60);
      }
    }
    for (int r = 0; r < 4; ++r) {
      desktop.AppendRow();
      desktop.SetCell(r, 0, std::to_string(r + 1));
      desktop.SetCell(r, 3, r == 3 ? Utf8ToLocal("真") : Text());
    }
    view = window.WorkList();
    QApplication::processEvents();
  }

  MainWindow window;
  QtDesktop desktop;
  QTreeView* view = nullptr;
};

TEST_F(WorkListProgressTest, BarFillsWithThePercentageAndLeavesAtTheEnd) {
  DownloadProgressRegistry& progress = *desktop.RowProgress();
  const int track = view->visualRect(view->model()->index(1, 3)).width() - 6;
  const int barHeight = DownloadProgressDelegate::kBarHeight;
  EXPECT_EQ(BarPixels(view, 1, 3), 0);

  progress.Begin(1);
  progress.Update(1, 50, 100);
  EXPECT_EQ(BarPixels(view, 1, 3), track / 2 * barHeight);
  progress.Update(1, 100, 100);
  EXPECT_EQ(BarPixels(view, 1, 3), track * barHeight);
  // Nothing else of the list shows a bar: other rows, other cells of the row, the second
  // collection's "下载" column.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 10; ++c) {
      if (r != 1 || c != 3) EXPECT_EQ(BarPixels(view, r, c), 0) << r << "," << c;
    }
  }
  EXPECT_EQ(desktop.CellText(1, 3), "");

  progress.End(1);
  EXPECT_EQ(BarPixels(view, 1, 3), 0);
}

TEST_F(WorkListProgressTest, UnknownLengthShowsAMovingBlockAndMarkedRowKeepsItsMark) {
  DownloadProgressRegistry& progress = *desktop.RowProgress();
  progress.Begin(3);  // the verify pass downloads a row again
  progress.Update(3, 123456, -1);
  const int shown = BarPixels(view, 3, 3);
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, (view->visualRect(view->model()->index(3, 3)).width() / 3 + 1) *
                       DownloadProgressDelegate::kBarHeight);
  EXPECT_EQ(desktop.CellText(3, 3), Utf8ToLocal("真"));
  progress.End(3);
  EXPECT_EQ(BarPixels(view, 3, 3), 0);
  EXPECT_EQ(view->model()->data(view->model()->index(3, 3)).toString(), QString::fromUtf8("真"));
}

}  // namespace
