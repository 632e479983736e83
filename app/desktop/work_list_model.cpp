/*
 * Adapts a WorkList, which may change on any thread, into a Qt table model whose counts move only
 * on the model's own thread. The list's listener and the progress registry's listener only emit
 * signals. Auto connections run Apply and ApplyProgress directly when the change happens on the
 * model's thread and queue them otherwise. Apply grows shownRows_ and shownColumns_ to the list's
 * counts inside begin/end insert calls. Every other query is bounded by those shown counts and
 * reads the list directly.
 */
#include "app/desktop/work_list_model.h"

#include "app/desktop/qt_text.h"
#include "app/desktop/work_list.h"

WorkListModel::WorkListModel(WorkList& rows, DownloadProgressRegistry* progress, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), progress_(progress) {
  // Changes come from any thread; the counts the view sees change only on ours.
  connect(this, &WorkListModel::ListChanged, this, &WorkListModel::Apply,
          Qt::AutoConnection);
  // The listener can fire from any thread, so it does nothing but emit; all model bookkeeping
  // waits for Apply.
  rows_.SetListener([this](WorkList::Change change, int row, int column) {
    emit ListChanged(static_cast<int>(change), row, column);
  });
  if (progress_) {
    connect(this, &WorkListModel::ProgressChanged, this, &WorkListModel::ApplyProgress,
            Qt::AutoConnection);
    // Same split as the list: the registry's thread only emits, and the dataChanged goes out from
    // ApplyProgress.
    progress_->SetListener([this](int row) { emit ProgressChanged(row); });
  }
  // Catches up with whatever the list already held before the listener was set, since append
  // changes ignore row and column and read the counts. Columns go first so the rows arrive with
  // their columns, and ColumnShown fires for each existing column.
  Apply(static_cast<int>(WorkList::Change::ColumnAppended), -1, -1);
  Apply(static_cast<int>(WorkList::Change::RowAppended), -1, -1);
}

// Clearing both listeners stops later changes from emitting on a destroyed model.
WorkListModel::~WorkListModel() {
  rows_.SetListener(nullptr);
  if (progress_) progress_->SetListener(nullptr);
}

void WorkListModel::ApplyProgress(int row) {
  // A progress report for a row or column the view has not been shown yet is dropped, so the view
  // never gets an index outside its counts.
  if (row >= 0 && row < shownRows_ && kDownloadColumn < shownColumns_) {
    const QModelIndex cell = index(row, kDownloadColumn);
    emit dataChanged(cell, cell, {kProgressRole});
  }
}

void WorkListModel::Apply(int change, int row, int column) {
  switch (static_cast<WorkList::Change>(change)) {
    case WorkList::Change::ColumnAppended: {
      // Appends are handled by count rather than one by one, so merged or repeated notifications
      // are harmless: if shownColumns_ is 3 and the list has 5, one insert covers 3..4 and
      // ColumnShown fires for 3 and 4, while a later notice finds nothing new and returns.
      int target = rows_.ColumnCount();
      if (target <= shownColumns_) return;
      int first = shownColumns_;
      beginInsertColumns(QModelIndex(), first, target - 1);
      shownColumns_ = target;
      endInsertColumns();
      for (int c = first; c < target; ++c) emit ColumnShown(c, rows_.Column(c).width);
      return;
    }
    case WorkList::Change::RowAppended: {
      int target = rows_.RowCount();
      if (target <= shownRows_) return;
      beginInsertRows(QModelIndex(), shownRows_, target - 1);
      shownRows_ = target;
      endInsertRows();
      return;
    }
    // Changes to cells not yet shown are dropped; those cells are read fresh when their row or
    // column is inserted later.
    case WorkList::Change::CellChanged:
      if (row >= 0 && row < shownRows_ && column >= 0 && column < shownColumns_) {
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
      }
      return;
    // The tooltip belongs to the whole row, so every cell from column 0 to the last shown column
    // is refreshed.
    case WorkList::Change::TooltipChanged:
      if (row >= 0 && row < shownRows_ && shownColumns_ > 0) {
        emit dataChanged(index(row, 0), index(row, shownColumns_ - 1), {Qt::ToolTipRole});
      }
      return;
    case WorkList::Change::ScrollRequested:
      if (row >= 0 && row < shownRows_) emit ScrollRequested(row);
      return;
  }
}

int WorkListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_;
}

int WorkListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownColumns_;
}

QVariant WorkListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == kProgressRole) {
    // Progress is only given for the download column and only while the registry has an entry for
    // the row; every other case returns an empty variant.
    if (!progress_ || index.column() != kDownloadColumn) return QVariant();
    const std::optional<DownloadProgress> progress = progress_->Find(index.row());
    return progress ? QVariant::fromValue(*progress) : QVariant();
  }
  if (role == Qt::ToolTipRole) {
    // The whole row tells it: the pointer may rest on any of its cells.
    const Text tooltip = rows_.RowTooltip(index.row());
    return tooltip.empty() ? QVariant() : QVariant(ToQt(tooltip));
  }
  if (role != Qt::DisplayRole) return QVariant();
  return ToQt(rows_.Cell(index.row(), index.column()));
}

QVariant WorkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  if (section < 0 || section >= shownColumns_) return QVariant();
  return ToQt(rows_.Column(section).caption);
}
