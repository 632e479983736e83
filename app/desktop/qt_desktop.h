#pragma once
// The Desktop of the real window. Safe to call from any thread: each call runs on the
// window thread (directly when already there; otherwise queued, and waited for where a
// value comes back). The work list's rows live in a core WorkList; the window's view only
// shows them.

#include <QObject>
#include <memory>

#include "app/desktop/desktop.h"
#include "app/work_list.h"

class MainWindow;
class WorkListModel;

class QtDesktop : public QObject, public Desktop {
  Q_OBJECT

 public:
  explicit QtDesktop(MainWindow& window);
  ~QtDesktop() override;

  Text LinkText() override;
  void SetLinkText(const Text& text) override;
  void SetCollectCaption(const Text& caption) override;
  void SetCollectEnabled(bool enabled) override;
  int AppendColumn(const Text& caption, int width) override;
  int AppendRow() override;
  void SetCell(int row, int column, const Text& text) override;
  Text CellText(int row, int column) override;
  int RowCount() override;
  int ColumnCount() override;
  void ScrollToRow(int row) override;
  void SetNoticeDisplayTime(int milliseconds) override;
  void PopUpNotice(const Text& text, int x, int y, bool autoHide) override;
  Text AskSaveFileName() override;
  void ShowMessage(const Text& text, const Text& title) override;
  void SetClipboardText(const Text& text) override;
  void ExploreFolder(const Text& folder) override;
  ScreenSize PrimaryScreenSize() override;

  WorkList& Rows() { return rows_; }

 private:
  MainWindow& window_;
  WorkList rows_;
  WorkListModel* model_;
  Text saveFileName_;  // the dialog's file-name value; only touched on the window thread
};
