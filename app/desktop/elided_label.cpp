#include "app/desktop/elided_label.h"

#include <QEvent>

namespace {

// What the label is wide enough for at least: this many characters of the text's kind.
constexpr int kFewCharacters = 6;

}  // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::SetFullText(const QString& text) {
  fullText_ = text;
  setToolTip(text);
  updateGeometry();
  Elide();
}

QSize ElidedLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return QSize(fontMetrics().horizontalAdvance(fullText_) + margins.left() + margins.right() +
                   2 * margin(),
               QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const {
  return QSize(fontMetrics().horizontalAdvance(QString(kFewCharacters, QChar(0x4E00))),
               QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Elide();
}

void ElidedLabel::Elide() {
  setText(fontMetrics().elidedText(fullText_, mode_, contentsRect().width() - 2 * margin()));
}
