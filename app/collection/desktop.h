#pragma once
// Every desktop facility the collection uses, one method each: what the core asks of the
// window, implemented in app/desktop/.
//
// Workers call these from any thread. The Qt implementation (QtDesktop) carries each call
// over to the window thread; MemoryDesktop records the calls for tests. This header holds
// no Qt, so the core builds and runs without it. All texts are GBK.

#include <string_view>

#include "common/text_types.h"

class DownloadProgressSink;

// Captions of CollectButton (GBK): idle "采集", while a collection runs "采集中".
inline constexpr std::string_view kCollectCaption = "\xB2\xC9\xBC\xAF";
inline constexpr std::string_view kCollectingCaption = "\xB2\xC9\xBC\xAF\xD6\xD0";
// Captions of UpdateAllButton (GBK): idle "更新全部作者", while an update runs "更新中".
inline constexpr std::string_view kUpdateAllCaption =
    "\xB8\xFC\xD0\xC2\xC8\xAB\xB2\xBF\xD7\xF7\xD5\xDF";
inline constexpr std::string_view kUpdatingAllCaption = "\xB8\xFC\xD0\xC2\xD6\xD0";

// The preset file name of the save-folder dialog, "视频采集" in GBK; the save folder is the
// chosen path cut before it.
inline constexpr std::string_view kSaveFolderPreset = "\xCA\xD3\xC6\xB5\xB2\xC9\xBC\xAF";

// The text LinkEdit starts with: an example short link of the service.
inline constexpr std::string_view kExampleShortLink = "https://v.douyin.com/iRNBho6/";

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// The two buttons that start a press, CollectButton ("采集") and UpdateAllButton ("更新全部作者",
// beside it): their captions and whether each takes a click, always set together.
struct PressButtons {
  Text collectCaption;
  bool collectEnabled = true;
  Text updateAllCaption;
  bool updateAllEnabled = true;
  bool operator==(const PressButtons&) const = default;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // LinkEdit: the edit box holding the pasted link.
  virtual Text LinkText() = 0;
  virtual void SetLinkText(const Text& text) = 0;

  // Both press buttons at once (see press_gate.h): the window never shows one changed
  // without the other.
  virtual void SetPressButtons(const PressButtons& buttons) = 0;

  // WorkList, report style. Rows live in the core; these never wait for painting.
  virtual int AppendColumn(const Text& caption, int width) = 0;  // index of the column
  virtual int AppendRow() = 0;                                   // 0-based index of the row
  virtual void SetCell(int row, int column, const Text& text) = 0;
  virtual Text CellText(int row, int column) = 0;  // empty when there is no such cell
  virtual int RowCount() = 0;
  virtual int ColumnCount() = 0;
  virtual void ScrollToRow(int row) = 0;
  // The file the row's work is saved to; empty when none was set.
  virtual void SetRowFile(int row, const Text& path) = 0;
  virtual Text RowFile(int row) = 0;
  // What the pointer resting on the row shows (lines joined by LF), e.g. why its video
  // failed; empty: nothing.
  virtual void SetRowTooltip(int row, const Text& text) = 0;
  virtual Text RowTooltip(int row) = 0;
  // Where downloads tell how far each row's work has come, for the list to paint; nullptr
  // when nothing shows it. The collection only hands it to the transfers.
  virtual DownloadProgressSink* RowProgress() { return nullptr; }

  // NoticeBalloon: one notice at a time; a new one replaces the one shown. With autoHide
  // the notice closes after the display time; without it, it stays until replaced.
  virtual void SetNoticeDisplayTime(int milliseconds) = 0;
  virtual void PopUpNotice(const Text& text, int x, int y, bool autoHide) = 0;

  // SaveFolderDialog: blocks the caller until it closes, never the window (which can be
  // closed meanwhile). One dialog at a time: whoever asks while it is open waits for the
  // same one. Returns the dialog's file-name value: the chosen full path, or on cancel the
  // value it held before (the preset "视频采集" until a choice is confirmed).
  virtual Text AskSaveFileName() = 0;

  // The collection of an author starts (its lookup gave the author): the rows that follow,
  // until the next start, are that author's works. Nothing to do for a window, whose list
  // holds every author's rows; a run without one names the author.
  virtual void CollectionStarts(const Text& nickname) { (void)nickname; }

  // A message box with one OK button and no owner window; blocks only the caller, never the
  // window.
  virtual void ShowMessage(const Text& text, const Text& title) = 0;

  // The status bar: the save folder in use (empty: none chosen yet), and what the last
  // press of "更新全部作者" found, with when it ended.
  virtual void ShowSaveFolder(const Text& folder) = 0;
  virtual void ShowLastUpdate(const Text& text) = 0;

  // A notification of the desktop, outside the window (lines joined by LF): what an update
  // the window started on its own brought. Never waits for the user.
  virtual void ShowDesktopNotification(const Text& text) = 0;

  virtual void SetClipboardText(const Text& text) = 0;

  // Opens folder in the file browser.
  virtual void ExploreFolder(const Text& folder) = 0;

  // Width and height of the primary screen in pixels.
  virtual ScreenSize PrimaryScreenSize() = 0;
};
