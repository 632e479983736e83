#pragma once
// The desktop of a run without a window: what the collection shows in the window becomes
// plain UTF-8 lines (terminal_text.h) on standard error, in the order it happens. Each
// author as its collection starts, each work it lists (number, title), each work left
// incomplete and why, and every notice and message, the summaries among them, in the
// window's words. On a terminal, one progress line under them tells how far the author
// collected now has come: works listed, works done (their download ended, or their files
// were there), bytes received.
//
// Any thread may call it; one lock keeps the lines whole. Dialogs have no answer here:
// a run that needs one does not start (the command line checks for a save folder first).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/collection/desktop.h"
#include "app/saving/download_progress.h"

// Where the lines go.
struct TerminalSink {
  // Writes the bytes as they are (standard error in the program).
  std::function<void(const std::string& bytes)> write;
  // The lines go to a terminal: keep a progress line under them.
  bool progressLine = false;
  // The terminal's width in columns now; 0 or no function: 80.
  std::function<int()> columns;
};

// Standard error, with a progress line when it is a terminal.
TerminalSink StandardErrorSink();
// Writes all the bytes to the descriptor; a write that fails (a reader gone) is given up.
void WriteAllTo(int fd, const std::string& bytes);

class TerminalDesktop : public Desktop, private DownloadProgressSink {
 public:
  explicit TerminalDesktop(TerminalSink sink);

  // Runs before the line of an author's start is written: the program waits there for the
  // notices asked before it, so an author's lines never run into the next one's.
  void SetBeforeAuthorStarts(std::function<void()> settle);
  // Writes a GBK text as lines.
  void Say(const Text& text);
  // Clears the progress line for good: what follows starts on a line of its own.
  void EndProgressLine();

  // Desktop
  Text LinkText() override;
  void SetLinkText(const Text& text) override;
  void SetPressButtons(const PressButtons&) override {}
  int AppendColumn(const Text& caption, int width) override;
  int AppendRow() override;
  void SetCell(int row, int column, const Text& text) override;
  Text CellText(int row, int column) override;
  int RowCount() override;
  int ColumnCount() override;
  void ScrollToRow(int) override {}
  void SetRowFile(int row, const Text& path) override;
  Text RowFile(int row) override;
  void SetRowTooltip(int row, const Text& text) override;
  Text RowTooltip(int row) override;
  DownloadProgressSink* RowProgress() override { return this; }
  void SetNoticeDisplayTime(int) override {}
  void PopUpNotice(const Text& text, int x, int y, bool autoHide) override;
  Text AskSaveFileName() override;
  void ShowMessage(const Text& text, const Text& title) override;
  // No status bar here: the lines and the summary say what the run found.
  void ShowSaveFolder(const Text&) override {}
  void ShowLastUpdate(const Text&) override {}
  // A run starts no update of its own.
  void ShowDesktopNotification(const Text&) override {}
  void SetClipboardText(const Text&) override {}
  void ExploreFolder(const Text&) override {}
  ScreenSize PrimaryScreenSize() override { return {}; }
  void CollectionStarts(const Text& nickname) override;

 private:
  struct Row {
    std::vector<Text> cells;
    Text file;
    Text tooltip;
    std::int64_t received = 0;  // bytes of its current download so far
  };

  // DownloadProgressSink
  void Begin(int row) override;
  void Update(int row, std::int64_t received, std::int64_t total) override;
  void End(int row) override;

  // Under the lock.
  void WriteLines(const std::vector<std::string>& lines);
  void DrawProgress();
  std::string ProgressText() const;
  Row* RowAt(int row);
  bool OfCurrentAuthor(int row) const { return author_ && row >= firstRowOfAuthor_; }

  const TerminalSink sink_;
  std::function<void()> settle_;
  std::mutex mutex_;
  Text linkText_;
  int columns_ = 0;
  std::vector<Row> rows_;
  bool author_ = false;  // an author's collection has started
  Text nickname_;
  int firstRowOfAuthor_ = 0;
  std::set<int> doneRows_;      // rows of the author whose download ended or was not needed
  std::int64_t bytes_ = 0;      // bytes the author's downloads received
  bool progressShown_ = false;  // the progress line is on the terminal now
  bool progressEnded_ = false;
  std::chrono::steady_clock::time_point lastDraw_;
};
