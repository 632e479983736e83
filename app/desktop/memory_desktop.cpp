/*
 * Records every Desktop call as a text under one mutex, keeps what a window would show, and
 * answers the save dialog from a queue the test fills with AnswerSaveDialog. Calls that change
 * rows go to the WorkList, with only their record taken under the lock. The getters such as
 * Notices and Calls hand back copies taken under the lock, so a test thread can read while workers
 * call in. ShowMessage notes whether the buttons were already back at their idle state, which lets
 * a test check that the buttons were reset before the message appeared.
 */
#include "app/desktop/memory_desktop.h"

#include <string>


// Starts with the example link in the link box, both buttons enabled under their idle captions,
// and the save name at the preset. A message shown before any SetPressButtons therefore counts as
// buttonsBack.
MemoryDesktop::MemoryDesktop()
    : linkText_(kExampleShortLink),
      buttons_{Text(kCollectCaption), true, Text(kUpdateAllCaption), true},
      saveFileName_(kSaveFolderPreset) {}

// Callers hold mutex_; Record takes no lock of its own.
void MemoryDesktop::Record(Text call) { calls_.push_back(std::move(call)); }

Text MemoryDesktop::LinkText() {
  std::lock_guard lock(mutex_);
  Record("LinkText");
  return linkText_;
}

void MemoryDesktop::SetLinkText(const Text& text) {
  std::lock_guard lock(mutex_);
  Record("SetLinkText:" + text);
  linkText_ = text;
}

void MemoryDesktop::SetPressButtons(const PressButtons& buttons) {
  std::lock_guard lock(mutex_);
  // The flags become "1" or "0": enabling only collect, under caption C and update caption U,
  // records "SetPressButtons:C:1:U:0".
  Record("SetPressButtons:" + buttons.collectCaption + ":" + (buttons.collectEnabled ? "1" : "0") +
         ":" + buttons.updateAllCaption + ":" + (buttons.updateAllEnabled ? "1" : "0"));
  buttons_ = buttons;
}

int MemoryDesktop::AppendColumn(const Text& caption, int width) {
  {
    std::lock_guard lock(mutex_);
    Record("AppendColumn:" + caption + ":" + std::to_string(width));
  }
  return rows_.AppendColumn(caption, width);
}

int MemoryDesktop::AppendRow() {
  {
    std::lock_guard lock(mutex_);
    Record("AppendRow");
  }
  return rows_.AppendRow();
}

void MemoryDesktop::SetCell(int row, int column, const Text& text) {
  {
    std::lock_guard lock(mutex_);
    Record("SetCell:" + std::to_string(row) + ":" + std::to_string(column) + ":" + text);
  }
  rows_.SetCell(row, column, text);
}

// Reads of the rows are not recorded in Calls; they go straight to the WorkList.
Text MemoryDesktop::CellText(int row, int column) { return rows_.Cell(row, column); }

int MemoryDesktop::RowCount() { return rows_.RowCount(); }

int MemoryDesktop::ColumnCount() { return rows_.ColumnCount(); }

void MemoryDesktop::ScrollToRow(int row) {
  std::lock_guard lock(mutex_);
  Record("ScrollToRow:" + std::to_string(row));
  scrolled_.push_back(row);
}

void MemoryDesktop::SetRowFile(int row, const Text& path) { rows_.SetRowFile(row, path); }

Text MemoryDesktop::RowFile(int row) { return rows_.RowFile(row); }

void MemoryDesktop::SetRowTooltip(int row, const Text& text) { rows_.SetRowTooltip(row, text); }

Text MemoryDesktop::RowTooltip(int row) { return rows_.RowTooltip(row); }

void MemoryDesktop::SetNoticeDisplayTime(int milliseconds) {
  std::lock_guard lock(mutex_);
  Record("SetNoticeDisplayTime:" + std::to_string(milliseconds));
  noticeDisplayTime_ = milliseconds;
}

void MemoryDesktop::PopUpNotice(const Text& text, int x, int y, bool autoHide) {
  std::lock_guard lock(mutex_);
  Record("PopUpNotice:" + text);
  notices_.push_back({text, x, y, autoHide});
}

// Every ask is counted, answered or not. A path answer replaces the kept name, while nullopt or an
// empty script keeps it. With answers A then nullopt, three asks return A, A and A, and
// SaveDialogCount becomes 3.
Text MemoryDesktop::AskSaveFileName() {
  std::lock_guard lock(mutex_);
  Record("AskSaveFileName");
  ++saveDialogCount_;
  if (!saveAnswers_.empty()) {
    std::optional<Text> answer = std::move(saveAnswers_.front());
    saveAnswers_.pop_front();
    if (answer) saveFileName_ = *answer;
  }
  return saveFileName_;
}

void MemoryDesktop::ShowMessage(const Text& text, const Text& title) {
  std::lock_guard lock(mutex_);
  Record("ShowMessage:" + text);
  // True only when both buttons take a click and show kCollectCaption and kUpdateAllCaption, the
  // state the constructor starts in.
  const bool buttonsBack = buttons_.collectEnabled && buttons_.updateAllEnabled &&
                           buttons_.collectCaption == kCollectCaption &&
                           buttons_.updateAllCaption == kUpdateAllCaption;
  messages_.push_back({text, title, buttonsBack});
}

// Only recorded; nothing is kept for a test to read back.
void MemoryDesktop::ShowSaveFolder(const Text& folder) {
  std::lock_guard lock(mutex_);
  Record("ShowSaveFolder:" + folder);
}

void MemoryDesktop::ShowLastUpdate(const Text& text) {
  std::lock_guard lock(mutex_);
  Record("ShowLastUpdate:" + text);
}

void MemoryDesktop::ShowDesktopNotification(const Text& text) {
  std::lock_guard lock(mutex_);
  Record("ShowDesktopNotification:" + text);
}

void MemoryDesktop::SetClipboardText(const Text& text) {
  std::lock_guard lock(mutex_);
  Record("SetClipboardText:" + text);
  clipboard_ = text;
}

void MemoryDesktop::ExploreFolder(const Text& folder) {
  std::lock_guard lock(mutex_);
  Record("ExploreFolder:" + folder);
  explored_.push_back(folder);
}

ScreenSize MemoryDesktop::PrimaryScreenSize() {
  std::lock_guard lock(mutex_);
  Record("PrimaryScreenSize");
  return screen_;
}

// Appends to the script that AskSaveFileName reads front first; the call itself is not recorded in
// Calls.
void MemoryDesktop::AnswerSaveDialog(std::optional<Text> answer) {
  std::lock_guard lock(mutex_);
  saveAnswers_.push_back(std::move(answer));
}

// This getter and those below read under the lock and return copies, so a value is never
// half-written by a worker.
Text MemoryDesktop::CollectCaption() const {
  std::lock_guard lock(mutex_);
  return buttons_.collectCaption;
}

bool MemoryDesktop::CollectEnabled() const {
  std::lock_guard lock(mutex_);
  return buttons_.collectEnabled;
}

Text MemoryDesktop::UpdateAllCaption() const {
  std::lock_guard lock(mutex_);
  return buttons_.updateAllCaption;
}

bool MemoryDesktop::UpdateAllEnabled() const {
  std::lock_guard lock(mutex_);
  return buttons_.updateAllEnabled;
}

int MemoryDesktop::NoticeDisplayTime() const {
  std::lock_guard lock(mutex_);
  return noticeDisplayTime_;
}

std::vector<MemoryDesktop::Notice> MemoryDesktop::Notices() const {
  std::lock_guard lock(mutex_);
  return notices_;
}

std::vector<MemoryDesktop::Message> MemoryDesktop::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::optional<Text> MemoryDesktop::Clipboard() const {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

std::vector<Text> MemoryDesktop::ExploredFolders() const {
  std::lock_guard lock(mutex_);
  return explored_;
}

std::vector<int> MemoryDesktop::ScrolledRows() const {
  std::lock_guard lock(mutex_);
  return scrolled_;
}

int MemoryDesktop::SaveDialogCount() const {
  std::lock_guard lock(mutex_);
  return saveDialogCount_;
}

// Changes what PrimaryScreenSize answers from then on; it starts at 1920 by 1080.
void MemoryDesktop::SetScreenSize(ScreenSize size) {
  std::lock_guard lock(mutex_);
  screen_ = size;
}

std::vector<Text> MemoryDesktop::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}
