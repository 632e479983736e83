/*
 * Builds the balloon as a frameless tool window that shows without taking focus. It pops up
 * centred on a point, and a single-shot timer hides it.
 */
#include "app/desktop/notice_balloon.h"

#include <QLabel>
#include <QVBoxLayout>

NoticeBalloon::NoticeBalloon(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // A plain QWidget subclass paints its style sheet background only when asked to.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral(
      "NoticeBalloon { background: #FFFFE1; border: 1px solid #767676; }"
      "QLabel { color: black; background: transparent; }"));

  label_ = new QLabel(this);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setMaximumWidth(360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->addWidget(label_);

  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void NoticeBalloon::SetDisplayTime(int milliseconds) { displayTime_ = milliseconds; }

void NoticeBalloon::PopUp(const QString& text, int x, int y, bool autoHide) {
  hideTimer_.stop();
  label_->setText(text);
  // Sizes to the new text first, so the centring uses the new size. For the point (500, 300) and a
  // 200 by 60 balloon, the corner goes to (400, 270).
  adjustSize();
  move(x - width() / 2, y - height() / 2);
  show();
  raise();
  // A display time of zero or less hides the balloon as soon as the event loop runs again.
  if (autoHide) hideTimer_.start(displayTime_ > 0 ? displayTime_ : 0);
}

QString NoticeBalloon::Text() const { return label_->text(); }

void NoticeBalloon::mousePressEvent(QMouseEvent*) {
  // Stopping the timer keeps AutoHideRunning false once the balloon is gone.
  hideTimer_.stop();
  hide();
}
