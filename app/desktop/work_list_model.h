#pragma once
// Shows a core WorkList in a Qt view. The model learns of changes through the list's
// listener (on any thread) and applies them on the window thread, so the view's row and
// column counts only grow there, in step with begin/end notifications.
//
// With a progress registry, the "下载" cell of a row whose video is downloading also gives
// that progress under kProgressRole, for the view to paint; its text stays the row's own.
// A row's tooltip is every one of its cells' Qt::ToolTipRole.

#include <QAbstractTableModel>

#include "app/desktop/download_progress.h"

class WorkList;

Q_DECLARE_METATYPE(DownloadProgress)

class WorkListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The rows' "下载" column, which the workflow marks and the progress belongs to.
  static constexpr int kDownloadColumn = 3;
  // A DownloadProgress while the row's video downloads; no value otherwise.
  static constexpr int kProgressRole = Qt::UserRole + 1;

  explicit WorkListModel(WorkList& rows, DownloadProgressRegistry* progress = nullptr,
                         QObject* parent = nullptr);
  ~WorkListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // Emitted for every change of the list, from whatever thread made it.
  void ListChanged(int change, int row, int column);
  // Emitted when a row's download progress changed, from whatever thread changed it.
  void ProgressChanged(int row);
  // After the view should bring row into sight (window thread).
  void ScrollRequested(int row);
  // After a column was shown (window thread), with its width in pixels.
  void ColumnShown(int column, int width);

 private:
  void Apply(int change, int row, int column);
  void ApplyProgress(int row);

  WorkList& rows_;
  DownloadProgressRegistry* progress_;
  int shownRows_ = 0;
  int shownColumns_ = 0;
};
