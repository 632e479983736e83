#pragma once
// Start-up, the save-folder choice and the configuration button.

#include <string_view>

#include "common/text_types.h"

class Desktop;
struct CollectorState;

// Display time of the notice balloon, set by RunStartup.
inline constexpr int kNoticeDisplayMilliseconds = 5000;

// Start-up worker routine: sets the balloon's display time, sets databasePath, fills the
// SeenSet from the database and reads the save folder; asks for a save folder when there is
// no database file or its save folder is empty.
void RunStartup(CollectorState& state, Desktop& desktop);

// Starts RunStartup on a detached StartupWorker and returns at once.
void StartStartupWorker(CollectorState& state, Desktop& desktop);

// Shows the save-folder dialog, keeps the chosen folder (the path before "视频采集", ending
// with "/"; empty when the name holds no "视频采集") in saveFolder and stores it in the
// database. Blocks the caller until the dialog closes.
void ChooseSaveFolder(CollectorState& state, Desktop& desktop);

// With a database file present: the program directory goes to the clipboard. Without one:
// the program directory opens in the file browser.
void ShowConfigLocation(CollectorState& state, Desktop& desktop);
