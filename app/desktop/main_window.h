#pragma once
// The one top-level window with all of its controls.
//
// Each control carries its name as objectName ("LinkEdit", "CollectButton", ...), so tests
// find them with findChild. The buttons call handlers that the program wires in: the
// window itself knows nothing of the workflow.
//
// At its start size every control has its fixed place. The window can be enlarged, never
// made smaller: the work list then grows to the right and down, the rest stays put. Enter
// in the link box presses an enabled "采集"; links dropped anywhere on the window replace
// the link box's text, and pasted or dropped text keeps its line breaks.

#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

#include "app/collection/desktop.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class NoticeBalloon;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  // Outer place and size of the window, frame included.
  static constexpr int kLeft = 50;
  static constexpr int kTop = 50;
  static constexpr int kOuterWidth = 508;
  static constexpr int kOuterHeight = 605;
  // The work list's place and size at the start size.
  static constexpr QRect kWorkListPlace{8, 176, 480, 392};
  // Characters the link box holds: tens of thousands of pasted links.
  static constexpr int kLinkTextLimit = 1 << 20;

  void SetCollectHandler(std::function<void()> handler);     // CollectButton clicked
  void SetUpdateAllHandler(std::function<void()> handler);   // UpdateAllButton clicked
  void SetSaveFolderHandler(std::function<void()> handler);  // SaveFolderButton clicked
  void SetConfigHandler(std::function<void()> handler);      // ConfigButton clicked
  void SetSettingsHandler(std::function<void()> handler);    // SettingsButton clicked
  void SetLoginHandler(std::function<void()> handler);       // LoginButton clicked
  // The login button says whether the web session is logged in: "登录抖音" or "已登录抖音".
  void SetLoggedIn(bool loggedIn);
  // CollectButton and UpdateAllButton, both at once: captions and whether each takes a click.
  void SetPressButtons(const PressButtons& buttons);
  // Runs when the window is closed; the program ends the process there.
  void SetCloseHandler(std::function<void()> handler);

  // Shows the window with its outer frame at (kLeft, kTop), kOuterWidth x kOuterHeight.
  void ShowAtPlace();

  QLabel* LinkLabel() const { return linkLabel_; }
  QLineEdit* LinkEdit() const { return linkEdit_; }
  QPushButton* SaveFolderButton() const { return saveFolderButton_; }
  QPushButton* CollectButton() const { return collectButton_; }
  QPushButton* UpdateAllButton() const { return updateAllButton_; }
  QLabel* HintLabel() const { return hintLabel_; }
  QPushButton* ConfigButton() const { return configButton_; }
  QPushButton* SettingsButton() const { return settingsButton_; }
  QLabel* UsageLabel() const { return usageLabel_; }
  QPushButton* LoginButton() const { return loginButton_; }
  QTreeView* WorkList() const { return workList_; }
  NoticeBalloon* Balloon() const { return balloon_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FitOuterFrame();

  QLabel* linkLabel_;
  QLineEdit* linkEdit_;
  QPushButton* saveFolderButton_;
  QPushButton* collectButton_;
  QPushButton* updateAllButton_;
  QLabel* hintLabel_;
  QPushButton* configButton_;
  QPushButton* settingsButton_;
  QLabel* usageLabel_;
  QPushButton* loginButton_;
  QTreeView* workList_;
  NoticeBalloon* balloon_;
  // The client area's size at the start size; the work list grows by what the window has
  // beyond it.
  QSize startSize_{kOuterWidth, kOuterHeight};
  std::function<void()> onCollect_;
  std::function<void()> onUpdateAll_;
  std::function<void()> onSaveFolder_;
  std::function<void()> onConfig_;
  std::function<void()> onSettings_;
  std::function<void()> onLogin_;
  std::function<void()> onClose_;
};
