/*
 * Linux file helpers that take GBK-encoded Text paths and convert them to UTF-8 before each system
 * call. Each function treats an empty path as failure without touching the file system. Whole-file
 * writes go to a temporary file beside the target, which is then renamed over it. A process-wide
 * set of paths stops two concurrent writes to the same file in this process. Reads collect a
 * file's bytes in 64 KiB chunks.
 */
#include "app/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <set>

#include "app/local_text.h"

namespace {

// Every system call below goes through this conversion, so a path works only if it reads as GBK.
std::string NativePath(const Text& path) { return LocalToUtf8(path); }

// Paths being written right now in this process: a second write to one of them fails.
std::mutex inProgressMutex;
// Holds UTF-8 native paths, guarded by inProgressMutex; a path is in the set only while its write
// runs.
std::set<std::string> inProgress;

// write may take fewer bytes than asked or be interrupted by a signal; the loop resumes after
// EINTR until all bytes are out, and fails on any other error.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes bytes to a fresh temporary file beside native, then renames it over native.
bool ReplaceAtomically(const std::string& native, std::string_view bytes) {
  // The process id plus a per-process counter give each attempt its own name, for example
  // db.ini.part1234-0 then db.ini.part1234-1. O_EXCL makes open fail rather than reuse a file left
  // over from elsewhere.
  static std::atomic<unsigned> counter{0};
  std::string temp = native + ".part" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced.
  struct stat old {};
  // Only a regular file's mode is copied; when the target is new or not a regular file, the
  // temporary keeps the 0666 mode filtered by umask.
  if (::stat(native.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // Close is checked as well, since a write error can surface only there; the rename happens only
  // after both succeeded.
  ok = (::close(fd) == 0) && ok;
  // The temporary sits in the target's own folder, so the rename stays on one file system and
  // readers see either the old file or the new one.
  if (ok) ok = ::rename(temp.c_str(), native.c_str()) == 0;
  // On any failure the target is left as it was and only the temporary is removed.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

// Reads the running executable's path from /proc; on any failure it returns empty Text.
Text ProgramDirectory() {
  char buffer[PATH_MAX + 1];
  // readlink adds no terminator, so the string is built from the returned length n.
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return Text();
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  // For example /opt/trawlix/trawlix gives /opt/trawlix and /trawlix gives /, then the UTF-8
  // result is turned back into GBK Text.
  if (slash == std::string::npos) return Text();
  // The root folder keeps its "/"; any other folder has no trailing separator.
  return Utf8ToLocal(exe.substr(0, slash == 0 ? 1 : slash));
}

bool PathExists(const Text& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

// Returns -1 both for an empty path and for a path stat cannot read, so -1 means no size is known,
// not an empty file.
std::int64_t FileSize(const Text& path) {
  if (path.empty()) return -1;
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool DeleteFile(const Text& path) {
  if (path.empty()) return false;
  return ::unlink(NativePath(path).c_str()) == 0;
}

bool CreateFolder(const Text& path) {
  if (path.empty()) return false;
  return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool WriteWholeFile(const Text& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::string native = NativePath(path);
  {
    std::lock_guard lock(inProgressMutex);
    // A second write to a path already being written here returns false at once, without touching
    // the file.
    if (!inProgress.insert(native).second) return false;
  }
  bool ok = ReplaceAtomically(native, bytes);
  // The path is released whether or not the replace worked, so a failed write does not block later
  // ones.
  std::lock_guard lock(inProgressMutex);
  inProgress.erase(native);
  return ok;
}

bool WriteWholeFile(const Text& path, const Bytes& bytes) {
  return WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// content is always cleared first, so on any failure the caller sees an empty string.
bool ReadWholeFile(const Text& path, std::string& content) {
  content.clear();
  if (path.empty()) return false;
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The reserve uses the stat size only as a hint for regular files; other non-directories such as
  // pipes are still read until end of file.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    content.reserve(static_cast<size_t>(st.st_size));
  } else if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // A read error partway through drops the bytes read so far instead of returning part of the
  // file.
  if (!ok) content.clear();
  return ok;
}
