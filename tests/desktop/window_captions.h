#pragma once
// The window's controls found as a user finds them: by the caption they show, wherever the
// layout puts them (the link box's row, the tool bar).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QList>
#include <QMenu>
#include <QToolButton>
#include <QString>
#include <QTest>
#include <QWidget>

// The visible buttons of window (its own, not those of its dialogs) whose caption is caption.
inline QList<QAbstractButton*> ButtonsWithCaption(QWidget& window, const QString& caption) {
  QList<QAbstractButton*> found;
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->window() == &window && button->isVisible() && button->text() == caption) {
      found.append(button);
    }
  }
  return found;
}

// The one visible button whose caption is caption; nullptr, and a failure, when there is
// none or more than one.
inline QAbstractButton* ButtonWithCaption(QWidget& window, const QString& caption) {
  const QList<QAbstractButton*> found = ButtonsWithCaption(window, caption);
  if (found.size() != 1) {
    ADD_FAILURE() << found.size() << " buttons say \"" << caption.toStdString() << "\"";
    return nullptr;
  }
  return found.front();
}

// Clicks the button whose caption is caption, as the pointer does; false when there is no
// single one.
inline bool ClickCaption(QWidget& window, const QString& caption) {
  QAbstractButton* button = ButtonWithCaption(window, caption);
  if (!button) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

// Opens the menu of the tool button whose caption is caption, as the pointer does on its
// arrow, and clicks its entry entry; false when there is no such button, menu or entry, or
// the entry takes no click.
inline bool ClickMenuEntry(QWidget& window, const QString& caption, const QString& entry) {
  auto* button = qobject_cast<QToolButton*>(ButtonWithCaption(window, caption));
  if (button == nullptr || button->menu() == nullptr) {
    ADD_FAILURE() << "no menu on \"" << caption.toStdString() << "\"";
    return false;
  }
  QMenu* menu = button->menu();
  QAction* chosen = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == entry) chosen = action;
  }
  if (chosen == nullptr) {
    ADD_FAILURE() << "no entry \"" << entry.toStdString() << "\"";
    return false;
  }
  // The menu opens below the button, as a click on its arrow opens it, and the entry is
  // clicked where the menu shows it.
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  if (!QTest::qWaitForWindowExposed(menu)) {
    ADD_FAILURE() << "the menu did not show";
    return false;
  }
  const bool enabled = chosen->isEnabled();
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  if (menu->isVisible()) menu->hide();
  return enabled;
}
