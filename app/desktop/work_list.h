#pragma once
// The rows of the work list, held by the core; a view only shows them.
//
// One lock guards columns and cells, so any worker may append rows and set or read cells
// while the window paints. Reading a cell never waits for painting: the view is told about
// changes through the listener, which runs on the changing thread and must not block.

#include <functional>
#include <mutex>
#include <vector>

#include "common/text_types.h"

struct WorkListColumn {
  Text caption;
  int width = 0;
};

class WorkList {
 public:
  enum class Change { ColumnAppended, RowAppended, CellChanged, ScrollRequested, TooltipChanged };
  // row/column are those of the change; -1 where they do not apply.
  using Listener = std::function<void(Change change, int row, int column)>;

  static constexpr int kMaxColumns = 1024;

  void SetListener(Listener listener);

  // Appends a column after the existing ones; returns its 0-based index.
  int AppendColumn(const Text& caption, int width);
  // Appends an empty row; returns its 0-based index.
  int AppendRow();
  // Sets a cell of an existing row; ignored for a row that does not exist or a column
  // outside 0..kMaxColumns-1. A column may hold a text before it has a header.
  void SetCell(int row, int column, const Text& text);
  // The cell's text; empty for a row or column that does not exist.
  Text Cell(int row, int column) const;
  // Asks the view to bring row into sight.
  void ScrollTo(int row);
  // The file a row's work is saved to (GBK path), kept beside the cells and never shown as
  // one: the title in a cell is the service's, the file name is made from it. Empty until
  // set, and for a row that does not exist.
  void SetRowFile(int row, const Text& path);
  Text RowFile(int row) const;
  // The text shown when the pointer rests on any cell of the row (GBK, lines joined by LF);
  // empty: none. Empty until set, and for a row that does not exist.
  void SetRowTooltip(int row, const Text& text);
  Text RowTooltip(int row) const;

  int RowCount() const;
  int ColumnCount() const;
  WorkListColumn Column(int column) const;

 private:
  void Notify(Change change, int row, int column);

  mutable std::mutex mutex_;
  std::vector<WorkListColumn> columns_;
  std::vector<std::vector<Text>> rows_;
  std::vector<Text> rowFiles_;     // one per row
  std::vector<Text> rowTooltips_;  // one per row
  std::mutex listenerMutex_;
  Listener listener_;
};
