#pragma once
// One window per database. A window takes its database's lock (app/store/database_lock.h)
// before it shows and holds it until the process ends; meanwhile it listens on a local
// socket named after the lock file, so a second window started on the same database asks it
// to come to the front and ends instead of showing a second window. A run of the command
// line that holds the database has no window to bring: the second window says so and ends.

#include <QString>

#include "app/platform/file_lock.h"
#include "common/text_types.h"

class QWidget;

// What a window's start found of its database's lock.
struct WindowLock {
  FileLock lock;
  // The lock is this window's: show it. Otherwise the program ends with exitStatus.
  bool taken = false;
  int exitStatus = 0;
};

// Takes the database's lock. When another process holds it: asks that process's window to
// come to the front (exitStatus 0), or, with none answering, tells the user in a message box
// that another Trawlix uses the database (exitStatus kExitDatabaseHeld). A lock file that
// cannot be made leaves the window as it was before locks were kept: taken, without a lock.
WindowLock TakeWindowLock(const Text& database);

// Brings window to the front (shown, raised, activated) whenever a later window of the
// database asks; the listening ends with the window.
void BringToFrontOnRequest(const FileLock& lock, QWidget& window);

// The local socket's name for a lock: per user and per lock file.
QString FrontSocketName(const FileLock& lock);
