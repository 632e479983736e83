#pragma once
// One writer per database: a Trawlix that writes a database holds the lock of the file
// "<database>.lock" beside it (platform/file_lock.h) from its start to its end, a window as
// well as a run of the command line. Whoever finds the lock held writes nothing to that
// database. The system releases the lock when the holder ends, killed or not.
//
// And what a run checks of a database path it was given before it takes the lock.

#include "app/platform/file_lock.h"
#include "common/text_types.h"

// "<database>.lock", beside the database (GBK).
Text DatabaseLockPath(const Text& database);

// Takes the database's lock without waiting (the lock file is made when missing).
FileLock TakeDatabaseLock(const Text& database);

// Why a path cannot be a run's database.
enum class DatabasePathProblem {
  None,         // a readable file, or none yet in a folder that exists
  Folder,       // the path is a folder
  NotAFile,     // something other than a file (a device, a pipe, a socket)
  Unreadable,   // a file this process may not read
  NoFolder,     // nothing there, and its folder does not exist either
};

// Looks at path (GBK, absolute) without reading or writing it; errnoOut gets the error of a
// file that could not be opened.
DatabasePathProblem CheckDatabasePath(const Text& path, int* errnoOut = nullptr);
