#include "app/platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>

#include "app/platform/worker_threads.h"
#include "fields/local_utf8.h"

namespace {

std::string NativePath(const Text& path) { return LocalToUtf8(path); }

constexpr std::string_view kPartMarker = ".part";

// Paths being written right now in this process: a second write to one of them fails.
std::mutex inProgressMutex;
std::set<std::string> inProgress;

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

FileStamp StampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::int64_t>(st.st_size);
  stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                     st.st_mtim.tv_nsec;
  return stamp;
}

// Writes bytes to a fresh temporary file beside native, then renames it over native. With
// retire, the replaced file's blocks are freed on another thread. Gives 0, or the errno of
// the step that failed (the temporary file is gone then, and native is as it was).
int ReplaceAtomically(const std::string& native, std::string_view bytes,
                      FileStamp* written = nullptr, bool retire = true) {
  static std::atomic<unsigned> counter{0};
  // The writer's process id in the name tells leftovers of ended processes apart.
  std::string temp = native + std::string(kPartMarker) + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // Keep the permissions of the file being replaced.
  struct stat old {};
  if (::stat(native.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  }
  int error = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
  struct stat st {};
  if (error == 0 && written && ::fstat(fd, &st) != 0) error = errno;
  // A file system that writes late (over a network) tells a full disk at the close.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && written) *written = StampFrom(st);
  // The replaced file is kept under a second name and freed on another thread: freeing a
  // large file's blocks is most of the cost of the rename.
  std::string retired = temp + ".old";
  bool keptOld = retire && error == 0 && ::link(native.c_str(), retired.c_str()) == 0;
  if (error == 0 && ::rename(temp.c_str(), native.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  if (keptOld) {
    // A process that cannot start one more thread frees the blocks itself.
    try {
      StartDetached([retired] { ::unlink(retired.c_str()); });
    } catch (const std::system_error&) {
      ::unlink(retired.c_str());
    }
  }
  return error;
}

}  // namespace

Text ProgramDirectory() {
  char buffer[PATH_MAX + 1];
  ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return Text();
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return Text();
  // The root folder keeps its "/"; any other folder has no trailing separator.
  return Utf8ToLocal(exe.substr(0, slash == 0 ? 1 : slash));
}

bool PathExists(const Text& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

bool IsFolder(const Text& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t FileSize(const Text& path) {
  if (path.empty()) return -1;
  struct stat st {};
  // A folder is no file: its size says nothing of a video.
  if (::stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

WriteError WriteErrorOf(int error) {
  switch (error) {
    case 0:
      return WriteError::None;
    case ENOSPC:
    case EDQUOT:
      return WriteError::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
      return WriteError::NoPermission;
    default:
      return WriteError::Other;
  }
}

bool DeleteFile(const Text& path) {
  if (path.empty()) return false;
  return ::unlink(NativePath(path).c_str()) == 0;
}

WriteResult CreateFolder(const Text& path) {
  if (path.empty()) return {WriteError::Other};
  return {::mkdir(NativePath(path).c_str(), 0777) == 0 ? WriteError::None : WriteErrorOf(errno)};
}

bool ListFolder(const Text& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  if (folder.empty()) return false;
  DIR* dir = ::opendir(NativePath(folder).c_str());
  if (!dir) return false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    FolderEntry item;
    item.name = Utf8ToLocal(name);
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
      item.isFile = true;
      item.size = static_cast<std::int64_t>(st.st_size);
    }
    entries.push_back(std::move(item));
  }
  ::closedir(dir);
  return true;
}

void RemoveWriteLeftovers(const Text& path) {
  std::string native = NativePath(path);
  size_t slash = native.rfind('/');
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  std::string prefix =
      (slash == std::string::npos ? native : native.substr(slash + 1)) + std::string(kPartMarker);
  RemoveLeftoversOfEndedWriters(folder, prefix);
}

void RemoveLeftoversOfEndedWriters(const std::string& nativeFolder, std::string_view namePrefix) {
  DIR* dir = ::opendir(nativeFolder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.substr(0, namePrefix.size()) != namePrefix) continue;
    std::string_view rest = name.substr(namePrefix.size());
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || digits == rest.size() || rest[digits] != '-') continue;
    const pid_t writer = static_cast<pid_t>(std::stol(std::string(rest.substr(0, digits))));
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

bool StampOf(const Text& path, FileStamp& stamp) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return false;
  stamp = StampFrom(st);
  return true;
}

WriteResult WriteWholeFile(const Text& path, std::string_view bytes) {
  FileStamp ignored;
  return WriteWholeFile(path, bytes, ignored);
}

namespace {

WriteResult WriteWholeFileOnce(const Text& path, std::string_view bytes, FileStamp* written,
                               bool retire) {
  if (path.empty()) return {WriteError::Other};
  std::string native = NativePath(path);
  {
    std::lock_guard lock(inProgressMutex);
    if (!inProgress.insert(native).second) return {WriteError::Taken};
  }
  const int error = ReplaceAtomically(native, bytes, written, retire);
  std::lock_guard lock(inProgressMutex);
  inProgress.erase(native);
  return {WriteErrorOf(error)};
}

}  // namespace

WriteResult WriteWholeFile(const Text& path, std::string_view bytes, FileStamp& written) {
  return WriteWholeFileOnce(path, bytes, &written, true);
}

WriteResult WriteSmallFile(const Text& path, std::string_view bytes) {
  return WriteWholeFileOnce(path, bytes, nullptr, false);
}

WriteResult WriteWholeFile(const Text& path, const Bytes& bytes) {
  return WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ReadWholeFile(const Text& path, std::string& content) {
  content.clear();
  if (path.empty()) return false;
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return false;
  }
  // Read straight into the text; the loop also takes a file that grew meanwhile.
  size_t used = 0;
  content.resize(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : 65536);
  bool ok = true;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  content.resize(used);
  const int error = errno;
  ::close(fd);
  if (!ok) content.clear();
  errno = error;
  return ok;
}

bool ReadFilePart(const Text& path, std::int64_t offset, std::size_t length,
                  std::string& part) {
  part.clear();
  if (path.empty() || offset < 0) return false;
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  part.resize(length);
  size_t used = 0;
  bool ok = true;
  while (used < length) {
    ssize_t n = ::pread(fd, part.data() + used, length - used, offset + used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  part.resize(ok ? used : 0);
  return ok;
}
