#pragma once
// Paints the "下载" cell of a row whose video is downloading: a thin bar along the foot of
// the cell with the percentage above it, or, while the length is unknown, a moving block
// with the bytes received so far; while the download waits for its turn, an empty bar with a
// grey "等待". Any other cell is painted as usual, with its own text.

#include <QColor>
#include <QStyledItemDelegate>

class DownloadProgressDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The bar's filled part and its track.
  static QColor BarColor() { return QColor(6, 176, 37); }
  static QColor TrackColor() { return QColor(220, 220, 220); }
  // The word of a download waiting for its turn.
  static QColor WaitingColor() { return QColor(128, 128, 128); }
  static constexpr int kBarHeight = 3;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};
