/*
 * Gives each test a private folder under the system temp directory, made by mkdtemp in the
 * constructor and removed with all its contents by the destructor. Files walks the whole tree so a
 * test can compare the exact set of files a run left. IsWorksTable compares only the last part of
 * a path with the two works-table names, and the byte helpers read and write whole files.
 */
#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trawlix-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place and returns null on failure; throwing keeps a test from
  // going on with no folder.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Files() const {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    // Only regular files count, so empty folders never show, and each path is relative to the
    // root, e.g. "program/数据库文件.ini".
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(path_).string());
  }
  // Sorted, so comparisons do not depend on the order directory iteration happens to give.
  std::sort(files.begin(), files.end());
  return files;
}

bool IsWorksTable(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name == kWorksTableNames[0] || name == kWorksTableNames[1];
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // trunc drops whatever the file held before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}
