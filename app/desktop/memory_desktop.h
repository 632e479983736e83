#pragma once
// A Desktop without a window, for tests: it keeps what a window would show, records every
// call in order, and answers dialogs from a script the test gives.

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "app/collection/desktop.h"
#include "app/desktop/download_progress.h"
#include "app/desktop/work_list.h"

class MemoryDesktop : public Desktop {
 public:
  struct Notice {
    Text text;
    int x = 0;
    int y = 0;
    bool autoHide = false;
  };
  struct Message {
    Text text;
    Text title;
    // Both buttons were enabled, with their idle captions, when the box showed.
    bool buttonsBack = false;
  };

  MemoryDesktop();

  // Desktop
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
  void ShowDesktopNotification(const Text& text) override;
  void SetClipboardText(const Text& text) override;
  void ExploreFolder(const Text& folder) override;
  ScreenSize PrimaryScreenSize() override;

  // Script for the save-file dialog: each AskSaveFileName takes the next answer; a path
  // confirms that choice, nullopt (or no answer left) cancels.
  void AnswerSaveDialog(std::optional<Text> answer);

  // What a window would show now.
  Text CollectCaption() const;
  bool CollectEnabled() const;
  Text UpdateAllCaption() const;
  bool UpdateAllEnabled() const;
  int NoticeDisplayTime() const;
  std::vector<Notice> Notices() const;
  std::vector<Message> Messages() const;
  std::optional<Text> Clipboard() const;       // nullopt when never set
  std::vector<Text> ExploredFolders() const;
  std::vector<int> ScrolledRows() const;
  int SaveDialogCount() const;
  WorkList& Rows() { return rows_; }
  void SetScreenSize(ScreenSize size);

  // Every call in order, as "Method" or "Method:argument" (texts GBK), e.g.
  // "SetPressButtons:<collect caption>:<0|1>:<update caption>:<0|1>", "PopUpNotice:<text>".
  std::vector<Text> Calls() const;

 private:
  void Record(Text call);

  mutable std::mutex mutex_;
  WorkList rows_;
  DownloadProgressRegistry progress_;  // beside the rows, as in the window
  Text linkText_;
  PressButtons buttons_;
  int noticeDisplayTime_ = 0;
  std::vector<Notice> notices_;
  std::vector<Message> messages_;
  std::optional<Text> clipboard_;
  std::vector<Text> explored_;
  std::vector<int> scrolled_;
  Text saveFileName_;
  std::deque<std::optional<Text>> saveAnswers_;
  int saveDialogCount_ = 0;
  ScreenSize screen_{1920, 1080};
  std::vector<Text> calls_;
};
