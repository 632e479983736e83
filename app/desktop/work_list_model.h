#pragma once
// Shows a core WorkList in a Qt view. The model learns of changes through the list's
// listener (on any thread) and applies them on the window thread, so the view's row and
// column counts only grow there, in step with begin/end notifications.

#include <QAbstractTableModel>

class WorkList;

class WorkListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit WorkListModel(WorkList& rows, QObject* parent = nullptr);
  ~WorkListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // Emitted for every change of the list, from whatever thread made it.
  void ListChanged(int change, int row, int column);
  // After the view should bring row into sight (window thread).
  void ScrollRequested(int row);
  // After a column was shown (window thread), with its width in pixels.
  void ColumnShown(int column, int width);

 private:
  void Apply(int change, int row, int column);

  WorkList& rows_;
  int shownRows_ = 0;
  int shownColumns_ = 0;
};
