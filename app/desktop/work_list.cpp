/*
 * Keeps the work list's columns, each row's cells, and the per-row file and tooltip texts under
 * one mutex. Each change a view shows is reported to the listener after that mutex is released.
 * Setting a row's file reports nothing, since no view shows it.
 */
#include "app/desktop/work_list.h"

void WorkList::SetListener(Listener listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

// Notify always runs after mutex_ is released, so a listener may read cells back without
// deadlocking. Its own mutex also makes SetListener wait for a call already running.
void WorkList::Notify(Change change, int row, int column) {
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_(change, row, column);
}

int WorkList::AppendColumn(const Text& caption, int width) {
  int index;
  {
    std::lock_guard lock(mutex_);
    columns_.push_back({caption, width});
    // The index is taken under the lock, so workers appending at once each get a distinct index.
    index = static_cast<int>(columns_.size()) - 1;
  }
  Notify(Change::ColumnAppended, -1, index);
  return index;
}

int WorkList::AppendRow() {
  int index;
  {
    std::lock_guard lock(mutex_);
    rows_.emplace_back();
    // The three per-row vectors grow together, so any row index valid for rows_ is valid for files
    // and tooltips too.
    rowFiles_.emplace_back();
    rowTooltips_.emplace_back();
    index = static_cast<int>(rows_.size()) - 1;
  }
  Notify(Change::RowAppended, index, -1);
  return index;
}

void WorkList::SetCell(int row, int column, const Text& text) {
  {
    std::lock_guard lock(mutex_);
    if (row < 0 || column < 0 || column >= kMaxColumns ||
        row >= static_cast<int>(rows_.size())) {
      return;
    }
    std::vector<Text>& cells = rows_[row];
    // Cells grow only as needed: setting column 5 of an empty row resizes it to 6 empty texts, and
    // kMaxColumns caps that growth.
    if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
    cells[column] = text;
  }
  Notify(Change::CellChanged, row, column);
}

Text WorkList::Cell(int row, int column) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || column < 0 || row >= static_cast<int>(rows_.size())) return Text();
  const std::vector<Text>& cells = rows_[row];
  // A column that exists but was never set in this row reads as empty.
  if (column >= static_cast<int>(cells.size())) return Text();
  return cells[column];
}

void WorkList::ScrollTo(int row) {
  {
    std::lock_guard lock(mutex_);
    // Only an existing row is passed on; the view is never asked to scroll past the list.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  }
  Notify(Change::ScrollRequested, row, -1);
}

void WorkList::SetRowFile(int row, const Text& path) {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rowFiles_.size())) return;
  rowFiles_[row] = path;
}

Text WorkList::RowFile(int row) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rowFiles_.size())) return Text();
  return rowFiles_[row];
}

void WorkList::SetRowTooltip(int row, const Text& text) {
  {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rowTooltips_.size())) return;
    rowTooltips_[row] = text;
  }
  Notify(Change::TooltipChanged, row, -1);
}

Text WorkList::RowTooltip(int row) const {
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rowTooltips_.size())) return Text();
  return rowTooltips_[row];
}

int WorkList::RowCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

int WorkList::ColumnCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(columns_.size());
}

WorkListColumn WorkList::Column(int column) const {
  std::lock_guard lock(mutex_);
  if (column < 0 || column >= static_cast<int>(columns_.size())) return {};
  return columns_[column];
}
