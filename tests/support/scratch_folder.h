#pragma once
// A fresh temporary folder of one test, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Utf8() const { return path_.string(); }

  // Every regular file below the folder, as paths relative to it, sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path path_;
};

// The works tables every collection writes into its author folder: "作品信息.csv" and
// "作品信息.jsonl" (a path of either, or of a file anywhere below a folder of that name).
bool IsWorksTable(const std::filesystem::path& path);
inline constexpr const char* kWorksTableNames[] = {"作品信息.csv", "作品信息.jsonl"};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
