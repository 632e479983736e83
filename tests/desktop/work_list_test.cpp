/*
 * Tests of the row-and-column list on its own: indexes are handed out in order from 0, writes to a
 * row or column that does not exist are ignored and reads of one give an empty value, each row's
 * file and tooltip are kept apart from its cells, every change that takes effect reaches the
 * listener, and concurrent appends from several threads lose no row.
 */
#include "app/desktop/work_list.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(WorkListTest, RowsAndCellsByIndex) {
  WorkList list;
  EXPECT_EQ(list.ColumnCount(), 0);
  EXPECT_EQ(list.AppendColumn("a", 60), 0);
  EXPECT_EQ(list.AppendColumn("b", 100), 1);
  EXPECT_EQ(list.Column(1).caption, "b");
  EXPECT_EQ(list.Column(1).width, 100);
  // Column 5 was never appended, so its caption reads empty instead of failing.
  EXPECT_EQ(list.Column(5).caption, "");

  EXPECT_EQ(list.AppendRow(), 0);
  EXPECT_EQ(list.AppendRow(), 1);
  list.SetCell(1, 4, "url");  // a cell may be set before its column has a header
  list.SetCell(1, 0, "2");
  // With two rows, index 2 is past the end; the write is dropped and adds no row, so RowCount
  // stays 2.
  list.SetCell(2, 0, "no such row");
  list.SetCell(-1, 0, "x");
  list.SetCell(0, -1, "x");
  list.SetCell(0, WorkList::kMaxColumns, "x");
  EXPECT_EQ(list.Cell(1, 0), "2");
  EXPECT_EQ(list.Cell(1, 4), "url");
  EXPECT_EQ(list.Cell(0, 0), "");
  EXPECT_EQ(list.Cell(0, 9), "");
  EXPECT_EQ(list.Cell(2, 0), "");
  EXPECT_EQ(list.Cell(-1, -1), "");
  EXPECT_EQ(list.RowCount(), 2);
}

TEST(WorkListTest, KeepsEachRowsFileAndTooltipBesideItsCells) {
  WorkList list;
  list.AppendColumn("a", 60);
  list.AppendRow();
  list.AppendRow();
  list.SetRowFile(1, "/videos/a/2.mp4");
  list.SetRowFile(7, "no such row");
  EXPECT_EQ(list.RowFile(0), "");
  EXPECT_EQ(list.RowFile(1), "/videos/a/2.mp4");
  EXPECT_EQ(list.RowFile(7), "");
  EXPECT_EQ(list.RowFile(-1), "");
  list.SetRowTooltip(0, "why");
  list.SetRowTooltip(7, "no such row");
  EXPECT_EQ(list.RowTooltip(0), "why");
  EXPECT_EQ(list.RowTooltip(1), "");
  EXPECT_EQ(list.RowTooltip(7), "");
  // Neither is a cell.
  EXPECT_EQ(list.Cell(1, 0), "");
  EXPECT_EQ(list.Cell(0, 0), "");
  EXPECT_EQ(list.ColumnCount(), 1);
}

TEST(WorkListTest, TellsTheListenerOfEveryChange) {
  WorkList list;
  std::vector<std::string> changes;
  list.SetListener([&](WorkList::Change change, int row, int column) {
    changes.push_back(std::to_string(static_cast<int>(change)) + ":" + std::to_string(row) +
                      ":" + std::to_string(column));
  });
  list.AppendColumn("a", 1);
  list.AppendRow();
  list.SetCell(0, 0, "x");
  list.ScrollTo(0);
  list.ScrollTo(3);  // no such row: nothing to show
  list.SetCell(5, 0, "x");
  list.SetRowTooltip(0, "why");
  list.SetRowTooltip(4, "no such row");
  // Each entry is kind:row:column, with -1 for the index a change does not concern; the calls to
  // rows 3, 5 and 4 left no entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"0:-1:0", "1:0:-1", "2:0:0", "3:0:-1", "4:0:-1"}));
}

TEST(WorkListTest, WorkersAppendRowsWhileOthersRead) {
  WorkList list;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&list, t] {
      for (int i = 0; i < 1000; ++i) {
        // AppendRow must hand each thread its own index, or two threads would write the same row
        // and leave another empty.
        int row = list.AppendRow();
        list.SetCell(row, 0, std::to_string(t));
        (void)list.Cell(row / 2, 0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(list.RowCount(), 4000);
  int filled = 0;
  // 4 threads × 1000 appends: every row filled shows no append or cell write was lost.
  for (int row = 0; row < 4000; ++row) filled += !list.Cell(row, 0).empty();
  EXPECT_EQ(filled, 4000);
}

}  // namespace
