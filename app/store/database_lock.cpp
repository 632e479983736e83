/*
 * Names and takes a database's lock file, and sorts a path into the reasons it cannot be a run's
 * database. CheckDatabasePath first stats the path. A missing file passes when the place it would
 * live in is a folder. An existing path must be a regular file that opens for reading.
 */
#include "app/store/database_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fields/local_utf8.h"

Text DatabaseLockPath(const Text& database) { return database + ".lock"; }

FileLock TakeDatabaseLock(const Text& database) {
  return FileLock::TryTake(DatabaseLockPath(database));
}

DatabasePathProblem CheckDatabasePath(const Text& path, int* errnoOut) {
  const std::string native = LocalToUtf8(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    const int why = errno;
    if (errnoOut) *errnoOut = why;
    // A path with no slash lies in the current folder. Otherwise the folder keeps its trailing
    // slash, so "/db.ini" gives "/".
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    struct stat folderStat {};
    const bool folderThere = ::stat(folder.c_str(), &folderStat) == 0 && S_ISDIR(folderStat.st_mode);
    if (why == ENOENT && folderThere) return DatabasePathProblem::None;
    // Any other stat error, such as EACCES, counts as Unreadable.
    return why == ENOENT || why == ENOTDIR ? DatabasePathProblem::NoFolder
                                           : DatabasePathProblem::Unreadable;
  }
  if (S_ISDIR(st.st_mode)) return DatabasePathProblem::Folder;
  if (!S_ISREG(st.st_mode)) return DatabasePathProblem::NotAFile;
  // Opened for reading only and closed at once: a file the process may not read says so
  // here, before anything is written beside it.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errnoOut) *errnoOut = errno;
    return DatabasePathProblem::Unreadable;
  }
  ::close(fd);
  return DatabasePathProblem::None;
}
