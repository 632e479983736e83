#pragma once
// The one top-level window.
//
// Top to bottom: the tool bar with the actions "更新全部作者", "登录抖音" (whose menu holds
// "我的喜欢" and "我的收藏", enabled once logged in), "设置", "查看预配置文件" and
// "更改视频保存位置"; the link box with "采集" beside it; the usage text,
// which scrolls when the window is too small to show it whole; the work list, which takes
// every pixel the window gains; and the status bar: whether a login is held, the save
// folder, the last update with what it found, and when the next one of the schedule is due.
//
// Controls carry their names as objectName ("LinkEdit", "CollectButton", "UpdateAllButton",
// "UsageArea", ...; each action of the tool bar also as "<name>Action"), and every button's
// caption is its accessible name, so tests and assistive tools find each by either. The
// buttons call handlers that the program wires in: the window itself knows nothing of the
// workflow.
//
// The window never gets narrower or lower than its texts need, so no caption is cut off or
// wrapped. Enter in the link box presses an enabled "采集"; links dropped anywhere on the
// window replace the link box's text, and pasted or dropped text keeps its line breaks.

#include <QMainWindow>
#include <QRect>
#include <QToolButton>
#include <functional>
#include <optional>

#include "app/collection/desktop.h"

#include "app/store/window_place.h"

class ElidedLabel;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolBar;
class QTreeView;
class NoticeBalloon;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  // The outer frame, place and size, at the first start (and whenever no place was kept).
  static constexpr QRect kFirstFrame{50, 50, 640, 600};
  // Characters the link box holds: tens of thousands of pasted links.
  static constexpr int kLinkTextLimit = 1 << 20;

  void SetCollectHandler(std::function<void()> handler);     // "采集"
  void SetUpdateAllHandler(std::function<void()> handler);   // "更新全部作者"
  void SetSaveFolderHandler(std::function<void()> handler);  // "更改视频保存位置"
  void SetConfigHandler(std::function<void()> handler);      // "查看预配置文件"
  void SetSettingsHandler(std::function<void()> handler);    // "设置"
  void SetLoginHandler(std::function<void()> handler);       // "登录抖音"
  void SetOwnLikesHandler(std::function<void()> handler);      // "我的喜欢"
  void SetOwnFavouritesHandler(std::function<void()> handler);  // "我的收藏"
  // Whether the web session is logged in: the login action says "登录抖音" or "已登录抖音",
  // the status bar "未登录抖音" or "已登录抖音", and "我的喜欢" and "我的收藏" take a click
  // only when it is.
  void SetLoggedIn(bool loggedIn);
  // CollectButton and UpdateAllButton, both at once: captions and whether each takes a click.
  void SetPressButtons(const PressButtons& buttons);
  // The status bar's save folder (empty: none chosen yet) and what the last update found.
  void ShowSaveFolder(const QString& folder);
  void ShowLastUpdate(const QString& text);
  // When the window's next update of its own is due (empty: none is scheduled).
  void ShowNextUpdate(const QString& text);
  // Runs when the window is closed; the program ends the process there.
  void SetCloseHandler(std::function<void()> handler);

  // Shows the window with its outer frame at the kept place, or at kFirstFrame when there is
  // none; either is first brought onto a screen (FitFrameOnScreens). A kept place that was
  // maximized shows maximized again.
  void ShowAtPlace(const std::optional<WindowPlace>& kept = std::nullopt);
  // Where the window is now, as the next run brings it back: the outer frame it has when not
  // maximized, and whether it is.
  WindowPlace Place() const;

  QLineEdit* LinkEdit() const { return linkEdit_; }
  QPushButton* CollectButton() const { return collectButton_; }
  QAction* UpdateAllAction() const { return updateAllAction_; }
  // The tool bar's buttons of "更新全部作者" and "登录抖音" (their captions follow the actions).
  QToolButton* UpdateAllButton() const;
  QToolButton* LoginButton() const;
  QScrollArea* UsageArea() const { return usageArea_; }
  QTreeView* WorkList() const { return workList_; }
  NoticeBalloon* Balloon() const { return balloon_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void MakeToolBar();
  QWidget* MakeCentralArea();
  void MakeStatusBar();
  // An action of the tool bar, named name ("UpdateAll": "UpdateAllAction", its button
  // "UpdateAllButton"), that calls *handler.
  QAction* AddAction(const char* name, const char* caption, std::function<void()>* handler);
  // Names action "<name>Action" and has it call *handler.
  QAction* Wire(QAction* action, const char* name, std::function<void()>* handler);
  QToolButton* ButtonOf(QAction* action) const;
  // The tool bar never hides an action behind its overflow button: it is at least as wide
  // as all of them, and so is the window.
  void FitToolBar();
  // Moves and sizes the window so its outer frame is frame_, once the window system has
  // told the frame's margins.
  void FitOuterFrame();

  QToolBar* toolBar_;
  QAction* updateAllAction_;
  QAction* loginAction_;
  QAction* ownLikesAction_;
  QAction* ownFavouritesAction_;
  QLineEdit* linkEdit_;
  QPushButton* collectButton_;
  QScrollArea* usageArea_;
  QTreeView* workList_;
  QLabel* loginStatus_;
  ElidedLabel* saveFolderStatus_;
  ElidedLabel* lastUpdateStatus_;
  ElidedLabel* nextUpdateStatus_;
  NoticeBalloon* balloon_;
  QRect frame_ = kFirstFrame;  // the outer frame asked for
  std::function<void()> onCollect_;
  std::function<void()> onUpdateAll_;
  std::function<void()> onSaveFolder_;
  std::function<void()> onConfig_;
  std::function<void()> onSettings_;
  std::function<void()> onLogin_;
  std::function<void()> onOwnLikes_;
  std::function<void()> onOwnFavourites_;
  std::function<void()> onClose_;
};
