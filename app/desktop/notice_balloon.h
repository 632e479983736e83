#pragma once
// The balloon notice: a small frameless, always-on-top window showing one text centred on a
// screen point. A new notice replaces the one shown; an auto-hide notice closes after the
// display time, any notice closes when clicked.

#include <QTimer>
#include <QWidget>

class QLabel;

class NoticeBalloon : public QWidget {
  Q_OBJECT

 public:
  explicit NoticeBalloon(QWidget* parent = nullptr);

  void SetDisplayTime(int milliseconds);
  int DisplayTime() const { return displayTime_; }

  // Shows text (UTF-16) centred on the global point (x, y).
  void PopUp(const QString& text, int x, int y, bool autoHide);

  QString Text() const;
  bool AutoHideRunning() const { return hideTimer_.isActive(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* label_;
  QTimer hideTimer_;
  int displayTime_ = 5000;
};
