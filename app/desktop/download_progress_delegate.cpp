#include "app/desktop/download_progress_delegate.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "app/desktop/work_list_model.h"

namespace {

QString ReceivedText(std::int64_t bytes) {
  if (bytes >= 1024 * 1024) return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + " MB";
  return QString::number(bytes / 1024) + " KB";
}

}  // namespace

void DownloadProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  const QVariant value = index.data(WorkListModel::kProgressRole);
  if (!value.canConvert<DownloadProgress>()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const DownloadProgress progress = value.value<DownloadProgress>();

  // Background and selection as for any cell, without the cell's text.
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  item.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  // The bar lies along the foot of the cell, a pixel above the row's edge; the label stands
  // on it, so both fit in rows as low as the font.
  const QRect cell = option.rect.adjusted(3, 0, -3, -1);
  if (cell.width() <= 0 || cell.height() <= kBarHeight) return;
  const QRect track(cell.left(), cell.bottom() - kBarHeight + 1, cell.width(), kBarHeight);

  painter->save();
  painter->fillRect(track, TrackColor());
  QString label;
  QColor ink = item.palette.color(
      option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
  const int percent = progress.Percent();
  if (progress.waiting) {
    // Its turn has not come: an empty bar and a grey word say so, rather than nothing.
    label = QString::fromUtf8("等待");
    ink = WaitingColor();
  } else if (percent >= 0) {
    const int filled = track.width() * percent / 100;
    if (filled > 0) painter->fillRect(track.adjusted(0, 0, filled - track.width(), 0), BarColor());
    label = QString::number(percent) + QLatin1Char('%');
  } else {
    // Unknown length: a block that moves on at each repaint, which the transfer's updates
    // bring a few times per second while bytes arrive. At least a pixel of it is in sight.
    const int block = std::max(1, track.width() / 3);
    const int span = track.width() + block - 1;
    const int offset =
        static_cast<int>(QDateTime::currentMSecsSinceEpoch() / 8 % span) - block + 1;
    const QRect moving =
        QRect(track.left() + offset, track.top(), block, track.height()).intersected(track);
    painter->fillRect(moving, BarColor());
    label = ReceivedText(progress.received);
  }
  painter->setPen(ink);
  painter->setFont(option.font);
  // The label's baseline sits just on the bar: digits, letters and the waiting word have
  // no descenders to speak of.
  const QFontMetrics metrics(option.font);
  const int x = cell.left() + (cell.width() - metrics.horizontalAdvance(label)) / 2;
  painter->drawText(QPoint(std::max(cell.left(), x), track.top() - 1), label);
  painter->restore();
}
