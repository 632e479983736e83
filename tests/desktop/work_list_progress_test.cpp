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

// Pixels inside one cell of the list, as it is painted now, for which test holds.
template <typename Test>
int CellPixels(QTreeView* view, int row, int column, Test test) {
  QApplication::processEvents();
  const QImage image = view->viewport()->grab().toImage();
  const QRect cell = view->visualRect(view->model()->index(row, column));
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      if (image.valid(x, y) && test(image.pixel(x, y))) ++count;
    }
  }
  return count;
}

// Pixels of the bar's colour inside one cell.
int BarPixels(QTreeView* view, int row, int column) {
  const QRgb bar = DownloadProgressDelegate::BarColor().rgb();
  return CellPixels(view, row, column, [bar](QRgb pixel) { return pixel == bar; });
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
      if (r != 1 || c != 3) {
        EXPECT_EQ(BarPixels(view, r, c), 0) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(desktop.CellText(1, 3), "");

  progress.End(1);
  EXPECT_EQ(BarPixels(view, 1, 3), 0);
}

TEST_F(WorkListProgressTest, RowWaitingForItsTurnShowsAnEmptyBarAndTheGreyWord) {
  DownloadProgressRegistry& progress = *desktop.RowProgress();
  const int track = view->visualRect(view->model()->index(2, 3)).width() - 6;
  const QRgb trackColour = DownloadProgressDelegate::TrackColor().rgb();
  // Grey ink is the word's; dark ink is the list's own text colour (a running download's
  // label), which the word never reaches.
  const auto grey = [](QRgb p) {
    return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 100 && qRed(p) <= 170;
  };
  const auto dark = [](QRgb p) { return qGray(p) < 90; };
  const auto trackPixels = [&] {
    return CellPixels(view, 2, 3, [trackColour](QRgb p) { return p == trackColour; });
  };
  EXPECT_EQ(CellPixels(view, 2, 3, grey), 0);

  progress.Begin(2);
  EXPECT_EQ(BarPixels(view, 2, 3), 0);
  EXPECT_GE(trackPixels(), track * DownloadProgressDelegate::kBarHeight) << "an empty bar";
  EXPECT_GT(CellPixels(view, 2, 3, grey), 5) << "the grey word";
  EXPECT_EQ(CellPixels(view, 2, 3, dark), 0);
  EXPECT_EQ(desktop.CellText(2, 3), "");

  progress.Update(2, 0, -1);  // the turn comes: the label of a running download instead
  EXPECT_GT(CellPixels(view, 2, 3, dark), 0);
  progress.End(2);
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
