#pragma once
// Start-up, the save-folder choice and the configuration button.

#include <string_view>

#include "app/collection/workflow.h"
#include "common/text_types.h"

// Display time of the notice balloon, set by RunStartup.
inline constexpr int kNoticeDisplayMilliseconds = 5000;

// What every start reads of the database: sets databasePath, removes what writes cut short
// by an earlier end left beside it, fills the SeenSet and reads the save folder. False when
// there is no database file (nothing is read then).
bool ReadDatabaseAtStart(CollectorState& state);

// Start-up worker routine: sets the balloon's display time and reads the database
// (ReadDatabaseAtStart; the status bar shows the save folder); asks for a save folder when
// there is no database file or its save folder is empty.
void RunStartup(CollectorState& state, Desktop& desktop);

// Starts RunStartup on a detached StartupWorker and returns at once.
void StartStartupWorker(CollectorState& state, Desktop& desktop);

// Shows the save-folder dialog, keeps the chosen folder (SaveFolderOf its value) in
// saveFolder, shows it in the status bar and stores it in the database; when it cannot be
// stored, a notice says so (the folder is used all the same until the program ends). Blocks
// the caller until the dialog closes.
void ChooseSaveFolder(CollectorState& state, Desktop& desktop);

// The save folder a value of the dialog names, ending with "/". With the preset name
// "视频采集": the path before the preset's first occurrence. With any other name: the folder
// the name was chosen in, so the user's choice of folder is kept. The preset alone (nothing
// chosen yet) names none: the empty text.
Text SaveFolderOf(const Text& fileName);

// With a database file present: the database's folder (the program directory, unless the
// run was told another database) goes to the clipboard. Without one: that folder opens in
// the file browser.
void ShowConfigLocation(CollectorState& state, Desktop& desktop);
