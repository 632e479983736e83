#pragma once
// The Desktop of the real window. Safe to call from any thread: each call runs on the
// window thread (directly when already there; otherwise queued, and waited for where a
// value comes back). The work list's rows live in a core WorkList; the window's view only
// shows them.

#include <QList>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/collection/desktop.h"
#include "app/desktop/download_progress.h"
#include "app/desktop/work_list.h"

class MainWindow;
class QMessageBox;
class QUrl;
class SaveFolderDialog;
class WorkListActions;
class WorkListModel;

class QtDesktop : public QObject, public Desktop {
  Q_OBJECT

 public:
  explicit QtDesktop(MainWindow& window);
  ~QtDesktop() override;

  Text LinkText() override;
  void SetLinkText(const Text& text) override;
  void SetPressButtons(const PressButtons& buttons) override;
  int AppendColumn(const Text& caption, int width) override;
  int AppendRow() override;
  void SetCell(int row, int column, const Text& text) override;
  Text CellText(int row, int column) override;
  int RowCount() override;
  int ColumnCount() override;
  void ScrollToRow(int row) override;
  void SetRowFile(int row, const Text& path) override;
  Text RowFile(int row) override;
  void SetRowTooltip(int row, const Text& text) override;
  Text RowTooltip(int row) override;
  DownloadProgressRegistry* RowProgress() override { return &progress_; }
  void SetNoticeDisplayTime(int milliseconds) override;
  void PopUpNotice(const Text& text, int x, int y, bool autoHide) override;
  Text AskSaveFileName() override;
  void ShowMessage(const Text& text, const Text& title) override;
  void ShowSaveFolder(const Text& folder) override;
  void ShowLastUpdate(const Text& text) override;
  // Through the desktop's notification service (org.freedesktop.Notifications on the
  // session bus); nothing where there is none.
  void ShowDesktopNotification(const Text& text) override;
  void SetClipboardText(const Text& text) override;
  void ExploreFolder(const Text& folder) override;
  ScreenSize PrimaryScreenSize() override;

  WorkList& Rows() { return rows_; }

  // How URLs reach the desktop (the file browser, the default player): QDesktopServices
  // unless a test puts its own opener in. Window thread only.
  using UrlOpener = std::function<void(const QUrl&)>;
  void SetUrlOpener(UrlOpener opener);
  // What the rows' double-click and menu do; the program tells it the works' addresses.
  WorkListActions& RowActions() { return *rowActions_; }

 private:
  template <typename Value>
  using Reply = std::function<void(const Value&)>;

  template <typename F>
  void Post(F f);
  template <typename F>
  auto Ask(F f) -> decltype(f());
  // Runs start on the window thread and waits for the value it gives its reply, later:
  // meanwhile the window thread goes on, so a dialog waited for blocks no window. A worker
  // waits on its own thread; a caller on the window thread waits in an event loop.
  template <typename Value>
  Value AskLater(std::function<void(Reply<Value>)> start);

  void OpenUrl(const QUrl& url);

  // Runs the oldest queued call; one is posted to the window thread per queued call.
  Q_INVOKABLE void RunNextCall();

  // Calls from workers wait here for the window thread, oldest first. Each is called with
  // true to run it, or with false when the desktop goes away first (a waiting worker then
  // gets the empty value). The hand-over goes through this lock rather than through the
  // functor Qt would queue, so every byte a worker gives the window thread is published by
  // a lock the thread checker sees (it cannot see the locks inside Qt).
  std::mutex callsMutex_;
  std::deque<std::function<void(bool run)>> calls_;
  MainWindow& window_;
  WorkList rows_;
  DownloadProgressRegistry progress_;  // read by the list's view only
  WorkListModel* model_;
  WorkListActions* rowActions_;
  UrlOpener urlOpener_;
  // Window thread only: the dialog's file-name value, the one dialog open (every caller
  // who asks meanwhile waits for it) and its waiters, and the message boxes shown.
  Text saveFileName_;
  QPointer<SaveFolderDialog> saveDialog_;
  std::vector<Reply<Text>> saveWaiters_;
  QList<QPointer<QMessageBox>> messageBoxes_;
};
