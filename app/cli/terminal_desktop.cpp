/*
 * Implements a Desktop and a download progress sink that turn the collection's table edits and
 * download events into lines on a sink, standard error in the program. The collection drives it
 * through the Desktop calls: CollectionStarts opens an author's span of rows, SetCell prints each
 * listed title and counts finished downloads, SetRowTooltip prints why a work is incomplete, and
 * Begin, Update and End add up bytes. Every output goes through WriteLines, which wipes the
 * progress line, writes the text and draws the progress again, all under one mutex, so lines and
 * progress never mix.
 */
#include "app/cli/terminal_desktop.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "app/cli/terminal_text.h"
#include "app/messages/command_line_texts.h"
#include "app/messages/workflow_texts.h"

namespace {

// The columns of the list the collection fills (listing_loop.cpp).
constexpr int kNumberColumn = 0;
constexpr int kTitleColumn = 1;
constexpr int kDownloadColumn = 3;

// The progress line is drawn again at most this often while bytes arrive.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Clears the terminal's line the cursor is on, from its start.
constexpr const char* kClearLine = "\r\x1B[K";

// Asks the terminal behind descriptor 2 for its width; 0 when it is no terminal or the query
// fails, which DrawProgress turns into 80.
int StandardErrorColumns() {
  winsize size{};
  return ::ioctl(2, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace

// Loops because write may take only part of the bytes; an interrupted call is retried, while any
// other failure or a write of zero bytes stops the loop and the rest is dropped.
void WriteAllTo(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

TerminalSink StandardErrorSink() {
  // The width is asked for on each draw, so a resized terminal shows on the next progress line.
  return {[](const std::string& bytes) { WriteAllTo(2, bytes); }, ::isatty(2) == 1, StandardErrorColumns};
}

TerminalDesktop::TerminalDesktop(TerminalSink sink) : sink_(std::move(sink)) {}

void TerminalDesktop::SetBeforeAuthorStarts(std::function<void()> settle) {
  std::lock_guard lock(mutex_);
  settle_ = std::move(settle);
}

void TerminalDesktop::Say(const Text& text) {
  std::lock_guard lock(mutex_);
  WriteLines(TerminalLines(text));
}

void TerminalDesktop::EndProgressLine() {
  std::lock_guard lock(mutex_);
  if (progressShown_) sink_.write(kClearLine);
  progressShown_ = false;
  // Keeps DrawProgress from drawing ever again, so lines said after the end stand on their own.
  progressEnded_ = true;
}

void TerminalDesktop::WriteLines(const std::vector<std::string>& lines) {
  // A progress line on screen is wiped first so the new lines start at the left edge; DrawProgress
  // then puts it back below them.
  std::string bytes = progressShown_ ? kClearLine : "";
  for (const std::string& line : lines) bytes += line + "\n";
  sink_.write(bytes);
  progressShown_ = false;
  DrawProgress();
}

std::string TerminalDesktop::ProgressText() const {
  // Works listed count from firstRowOfAuthor_: with 12 rows before this author and 30 now, the
  // line shows 18.
  return TerminalLine(ProgressLine(nickname_, static_cast<int>(rows_.size()) - firstRowOfAuthor_,
                                   static_cast<int>(doneRows_.size()), ByteCountText(bytes_)));
}

void TerminalDesktop::DrawProgress() {
  // Nothing is drawn when the sink is no terminal, after EndProgressLine, or before any author has
  // started.
  if (!sink_.progressLine || progressEnded_ || !author_) return;
  const int columns = sink_.columns ? sink_.columns() : 0;
  // One column stays free: a line that fills the terminal's width would wrap.
  const std::string line = FitToColumns(ProgressText(), (columns > 0 ? columns : 80) - 1);
  sink_.write(kClearLine + line);
  progressShown_ = true;
  lastDraw_ = std::chrono::steady_clock::now();
}

TerminalDesktop::Row* TerminalDesktop::RowAt(int row) {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(row)] : nullptr;
}

Text TerminalDesktop::LinkText() {
  std::lock_guard lock(mutex_);
  return linkText_;
}

void TerminalDesktop::SetLinkText(const Text& text) {
  std::lock_guard lock(mutex_);
  linkText_ = text;
}

// Only the count of columns is kept, since a terminal has no place for caption or width; the index
// returned counts from 0.
int TerminalDesktop::AppendColumn(const Text&, int) {
  std::lock_guard lock(mutex_);
  return columns_++;
}

int TerminalDesktop::AppendRow() {
  std::lock_guard lock(mutex_);
  rows_.emplace_back();
  return static_cast<int>(rows_.size()) - 1;
}

void TerminalDesktop::SetCell(int row, int column, const Text& text) {
  std::lock_guard lock(mutex_);
  Row* at = RowAt(row);
  // Columns from 1024 up are ignored, which bounds the resize below.
  if (at == nullptr || column < 0 || column >= 1024) return;
  if (at->cells.size() <= static_cast<size_t>(column)) at->cells.resize(static_cast<size_t>(column) + 1);
  Text& cell = at->cells[static_cast<size_t>(column)];
  const Text before = cell;
  cell = text;
  // A title is printed only when its cell was empty before, so setting it again prints nothing;
  // the number cell exists because the resize made the row at least two cells wide.
  if (column == kTitleColumn && before.empty()) {
    // A work listed: the number comes first, the title just after it.
    const Text number = at->cells[kNumberColumn];
    WriteLines({TerminalLine(WorkLine(number, text))});
  } else if (column == kDownloadColumn && OfCurrentAuthor(row)) {
    doneRows_.insert(row);
    DrawProgress();
  }
}

Text TerminalDesktop::CellText(int row, int column) {
  std::lock_guard lock(mutex_);
  const Row* at = RowAt(row);
  if (at == nullptr || column < 0 || static_cast<size_t>(column) >= at->cells.size()) return {};
  return at->cells[static_cast<size_t>(column)];
}

int TerminalDesktop::RowCount() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

int TerminalDesktop::ColumnCount() {
  std::lock_guard lock(mutex_);
  return columns_;
}

void TerminalDesktop::SetRowFile(int row, const Text& path) {
  std::lock_guard lock(mutex_);
  if (Row* at = RowAt(row)) at->file = path;
}

Text TerminalDesktop::RowFile(int row) {
  std::lock_guard lock(mutex_);
  const Row* at = RowAt(row);
  return at ? at->file : Text();
}

void TerminalDesktop::SetRowTooltip(int row, const Text& text) {
  std::lock_guard lock(mutex_);
  Row* at = RowAt(row);
  if (at == nullptr) return;
  at->tooltip = text;
  // Only a work left incomplete has a tooltip: why, one line.
  if (!text.empty()) {
    // A row whose cells were never set gives an empty number.
    const Text number = at->cells.empty() ? Text() : at->cells[kNumberColumn];
    WriteLines({TerminalLine(WorkIncompleteLine(number, text))});
  }
}

Text TerminalDesktop::RowTooltip(int row) {
  std::lock_guard lock(mutex_);
  const Row* at = RowAt(row);
  return at ? at->tooltip : Text();
}

void TerminalDesktop::PopUpNotice(const Text& text, int, int, bool) { Say(text); }

Text TerminalDesktop::AskSaveFileName() {
  // No dialog here: as if it was cancelled before any choice.
  return Text(kSaveFolderPreset);
}

void TerminalDesktop::ShowMessage(const Text& text, const Text&) { Say(text); }

// The callback is copied under the lock but run outside it, so notices written from other threads
// while it waits can still take the mutex.
void TerminalDesktop::CollectionStarts(const Text& nickname) {
  std::function<void()> settle;
  {
    std::lock_guard lock(mutex_);
    settle = settle_;
  }
  if (settle) settle();
  std::lock_guard lock(mutex_);
  author_ = true;
  nickname_ = nickname;
  // Rows from here on belong to this author; the done set and byte count restart so the progress
  // line counts this author alone.
  firstRowOfAuthor_ = static_cast<int>(rows_.size());
  doneRows_.clear();
  bytes_ = 0;
  WriteLines({TerminalLine(AuthorStartsLine(nickname))});
}

void TerminalDesktop::Begin(int row) {
  std::lock_guard lock(mutex_);
  if (Row* at = RowAt(row)) at->received = 0;
}

void TerminalDesktop::Update(int row, std::int64_t received, std::int64_t) {
  std::lock_guard lock(mutex_);
  Row* at = RowAt(row);
  if (at == nullptr) return;
  // received is a running total for the row, so only its growth is added: 4000 recorded and 6500
  // reported adds 2500; Begin puts the base back to 0 for a new download.
  if (received > at->received && OfCurrentAuthor(row)) bytes_ += received - at->received;
  at->received = received;
  // Redraws here are held to one per kProgressInterval; SetCell and End draw at once.
  if (std::chrono::steady_clock::now() - lastDraw_ >= kProgressInterval) DrawProgress();
}

void TerminalDesktop::End(int row) {
  std::lock_guard lock(mutex_);
  if (OfCurrentAuthor(row)) doneRows_.insert(row);
  DrawProgress();
}
