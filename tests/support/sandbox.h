#pragma once
// A fresh temporary folder per test, removed afterwards, and small file helpers.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/platform/worker_threads.h"
#include "fields/local_utf8.h"

class Sandbox : public ::testing::Test {
 public:
  static std::string ReadFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void PutFile(const std::string& nativePath, const std::string& bytes) {
    std::ofstream(nativePath, std::ios::binary) << bytes;
  }

 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "trawlix-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Workers of the test (a start-up worker, the freeing of replaced files) end first:
    // none may still use the folder or the test's objects once they go.
    EXPECT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(60))) << "workers still run";
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The folder as a GBK text (its name is ASCII).
  Text Dir() const { return dir_; }
  Text PathOf(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// GBK text from a UTF-8 literal, for readable tests.
inline Text G(std::string_view utf8) { return Utf8ToLocal(utf8); }
