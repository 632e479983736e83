#pragma once
// A label of one line that shows as much of its text as its width holds: the rest gives way
// to "…" (in the middle or at the end), and the pointer resting on it shows the whole text.
// It asks for the whole text's width and makes do with a few characters.

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  const QString& FullText() const { return fullText_; }

  QSize sizeHint() const override;         // the whole text on one line
  QSize minimumSizeHint() const override;  // a few characters

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Elide();

  Qt::TextElideMode mode_;
  QString fullText_;
};
