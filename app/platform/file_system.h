#pragma once
// File and folder facilities of the tool. Paths are GBK texts; they become UTF-8 file
// names at the call. Failures are values: false, -1, empty bytes, or a write's WriteError.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_types.h"

// Folder of the running executable (from /proc/self/exe), no trailing separator.
Text ProgramDirectory();

// True when a file or folder exists at path.
bool PathExists(const Text& path);

// True when a folder exists at path (a symbolic link counts as what it points to).
bool IsFolder(const Text& path);

// Size in bytes of the file at path; -1 when no file is there (nothing, or a folder).
std::int64_t FileSize(const Text& path);

// Why a file or folder could not be written: what the user is told comes from it.
enum class WriteError {
  None,
  NoSpace,       // the disk, or the user's quota, is full
  NoPermission,  // not allowed: permissions, or a file system mounted read-only
  Taken,         // what the write would add is there already, and is kept
  Other,         // anything else: a missing folder, a folder where the file should be, ...
};

// The WriteError of a failed system call's errno.
WriteError WriteErrorOf(int error);

// How a write ended: true when written; otherwise error says why, and nothing was changed.
struct WriteResult {
  WriteError error = WriteError::None;
  explicit operator bool() const { return error == WriteError::None; }
};

// Removes the file at path.
bool DeleteFile(const Text& path);

// Creates one folder level; its parent must exist.
WriteResult CreateFolder(const Text& path);

// One entry of a folder: its name (GBK), whether it is a file (a symbolic link counts as
// what it points to) and the file's size.
struct FolderEntry {
  Text name;
  bool isFile = false;
  std::int64_t size = 0;
};

// The entries of folder, without "." and ".."; false when the folder cannot be read.
bool ListFolder(const Text& folder, std::vector<FolderEntry>& entries);

// Creates the file or replaces its content with all of bytes, atomically: the bytes go to a
// temporary file in the same folder that is renamed over path when complete, so an end of
// the process at any moment leaves the old file or the new one, never a part. Fails for an
// empty path, a place that cannot be written, and while another write to the same path is
// in progress in this process (Taken). A full disk fails the write of the temporary file,
// which goes, and leaves the old file as it was.
WriteResult WriteWholeFile(const Text& path, std::string_view bytes);
WriteResult WriteWholeFile(const Text& path, const Bytes& bytes);

// WriteWholeFile for a file small enough to free at once: the replaced file goes with the
// rename, so a process that ends right after leaves nothing beside path.
WriteResult WriteSmallFile(const Text& path, std::string_view bytes);

// Removes what writes of path cut short by an earlier end of the process left beside it
// (temporary and replaced copies whose writing process is gone).
void RemoveWriteLeftovers(const Text& path);

// Removes from the folder (native path) every file named namePrefix + "<pid>-…" whose
// writing process <pid> has ended; files of running processes stay. Temporary files carry
// their writer's process id for this.
void RemoveLeftoversOfEndedWriters(const std::string& nativeFolder, std::string_view namePrefix);

// One version of a file: a file changed or replaced since gives another stamp.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path; false when there is none.
bool StampOf(const Text& path, FileStamp& stamp);

// WriteWholeFile that also gives the stamp of the file it put in place.
WriteResult WriteWholeFile(const Text& path, std::string_view bytes, FileStamp& written);

// Up to length bytes of the file from offset; false when it cannot be read.
bool ReadFilePart(const Text& path, std::int64_t offset, std::size_t length,
                  std::string& part);

// The whole content of the file; false when it cannot be read (errno then says why).
bool ReadWholeFile(const Text& path, std::string& content);
