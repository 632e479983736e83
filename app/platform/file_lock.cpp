/*
 * Takes an exclusive, non-blocking flock on a file and records the outcome, errno, device and
 * inode in a move-only FileLock. The descriptor stays open only when the lock is taken. Closing it
 * in the destructor or on move assignment releases the lock.
 */
#include "app/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fields/local_utf8.h"

FileLock FileLock::TryTake(const Text& path) {
  FileLock lock;
  const std::string native = LocalToUtf8(path);
  const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    lock.error_ = errno;
    return lock;
  }
  struct stat st {};
  // Only a regular file is accepted. When fstat succeeds on something else, errno may still be 0,
  // so EINVAL is recorded then.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    lock.error_ = errno != 0 ? errno : EINVAL;
    ::close(fd);
    return lock;
  }
  lock.device_ = static_cast<std::uint64_t>(st.st_dev);
  lock.inode_ = static_cast<std::uint64_t>(st.st_ino);
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int why = errno;
    ::close(fd);
    // Only EWOULDBLOCK means another holder. Any other failure keeps the outcome CannotOpen, so
    // Identity gives an empty string.
    if (why == EWOULDBLOCK) {
      lock.outcome_ = Outcome::HeldElsewhere;
    } else {
      lock.error_ = why;
      lock.device_ = lock.inode_ = 0;
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.outcome_ = Outcome::Taken;
  return lock;
}

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = std::exchange(other.outcome_, Outcome::CannotOpen);
    error_ = std::exchange(other.error_, 0);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

FileLock::~FileLock() {
  // Closing the last descriptor of the open file releases its lock.
  if (fd_ >= 0) ::close(fd_);
}

std::string FileLock::Identity() const {
  if (outcome_ == Outcome::CannotOpen) return {};
  return std::to_string(device_) + "-" + std::to_string(inode_);
}
