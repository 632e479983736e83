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
  const int room = contentsRect().width() - 2 * margin();
  const QFontMetrics metrics = fontMetrics();
  // Elided by the characters' advances, a text may still draw a pixel wider than them (a
  // glyph that overhangs): it is shortened until what is drawn fits.
  QString shown = metrics.elidedText(fullText_, mode_, room);
  for (int less = room - 1;
       less > 0 && metrics.boundingRect(QRect(0, 0, room, height()), Qt::TextSingleLine, shown).width() > room;
       --less) {
    shown = metrics.elidedText(fullText_, mode_, less);
  }
  setText(shown);
}
