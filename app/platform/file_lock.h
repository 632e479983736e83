#pragma once
// A lock on a file that one process holds at a time (flock): taken without waiting, held
// while the object lives, and released by the system when the process ends, however it
// ends, so a killed process leaves no stale lock. The file is made when missing and never
// removed: removing it would let a second process lock a second file of the same name.
//
// The descriptor is closed on exec, so a program the holder starts (the browser) never
// holds the lock on after the holder has gone.

#include <cstdint>
#include <string>

#include "common/text_types.h"

class FileLock {
 public:
  enum class Outcome {
    Taken,          // this process holds the lock now
    HeldElsewhere,  // another process holds it
    CannotOpen,     // the file cannot be made or opened (error() says why)
  };

  // Opens path (GBK; made with mode 0600 when missing) and locks it, without waiting.
  static FileLock TryTake(const Text& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Releases the lock when held.
  ~FileLock();

  Outcome outcome() const { return outcome_; }
  bool Held() const { return outcome_ == Outcome::Taken; }
  // The errno of a file that could not be opened or locked; 0 otherwise.
  int error() const { return error_; }
  // Which file the lock is, whatever path named it (links, relative paths): its device and
  // inode, "<device>-<inode>". The same for the holder and whoever found it held; empty
  // when the file could not be opened.
  std::string Identity() const;

 private:
  FileLock() = default;

  int fd_ = -1;
  Outcome outcome_ = Outcome::CannotOpen;
  int error_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};
