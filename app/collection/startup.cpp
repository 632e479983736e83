#include "app/collection/startup.h"

#include "app/store/collection_database.h"
#include "app/collection/collector_state.h"
#include "app/collection/desktop.h"
#include "app/platform/file_system.h"
#include "app/platform/worker_threads.h"
#include "app/collection/notices.h"
#include "app/messages/workflow_texts.h"
#include "app/messages/write_texts.h"
#include "http/text_cutting.h"

bool ReadDatabaseAtStart(CollectorState& state) {
  CollectionDatabase database = state.Database();
  state.databasePath.Set(database.Path());
  // An earlier run ended by closing the window may have left a cut-short write behind.
  RemoveWriteLeftovers(database.Path());
  if (!database.Exists()) return false;
  // An author collected before then gets only its new works.
  database.FillSeenSet(state.seenSet);
  state.saveFolder.Set(database.ReadSaveFolder());
  return true;
}

void RunStartup(CollectorState& state, Desktop& desktop) {
  desktop.SetNoticeDisplayTime(kNoticeDisplayMilliseconds);
  const bool read = ReadDatabaseAtStart(state);
  if (read) desktop.ShowSaveFolder(state.saveFolder.Get());
  // First start: the choice also creates the database file.
  if (!read || state.saveFolder.Get().empty()) ChooseSaveFolder(state, desktop);
}

void StartStartupWorker(CollectorState& state, Desktop& desktop) {
  StartDetached([&state, &desktop] { RunStartup(state, desktop); });
}

void ChooseSaveFolder(CollectorState& state, Desktop& desktop) {
  // The dialog's value is the chosen path, or the earlier one when cancelled.
  const Text folder = SaveFolderOf(desktop.AskSaveFileName());
  state.saveFolder.Set(folder);
  desktop.ShowSaveFolder(folder);
  const CollectionDatabase database = state.Database();
  if (const WriteResult written = database.WriteSaveFolder(folder); !written) {
    // No press's notices to wait for here (start-up, the folder's own button): it shows now.
    const ScreenSize screen = desktop.PrimaryScreenSize();
    desktop.PopUpNotice(SaveFolderNotKeptNotice(database.Path(), written.error), screen.width / 2,
                        screen.height / 2, false);
  }
}

Text SaveFolderOf(const Text& fileName) {
  // A GBK trail byte is never "/", so a byte search finds only separators.
  const size_t slash = fileName.rfind('/');
  if (slash == Text::npos || fileName.compare(slash + 1, Text::npos, kSaveFolderPreset) == 0) {
    return TextLeftOf(fileName, kSaveFolderPreset);
  }
  return fileName.substr(0, slash + 1);
}

void ShowConfigLocation(CollectorState& state, Desktop& desktop) {
  // The database's folder: the program's, unless the run was told another database.
  const Text& database = state.databaseFile;
  const Text folder = database.substr(0, database.rfind('/'));
  if (PathExists(state.databasePath.Get())) {
    desktop.SetClipboardText(folder);
  } else {
    desktop.ExploreFolder(folder);
  }
}
