// Test support: files with given bytes in the test's temporary directory.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "textbasics/testing/files.h"

// TTestFolder is a folder of this test program's own under the temporary
// directory, so that test programs run side by side never share a file; it is
// removed when the program ends.
struct TTestFolder {
  std::filesystem::path Path;

  TTestFolder() {
    const auto salt = std::chrono::steady_clock::now().time_since_epoch().count();
    Path = std::filesystem::path(::testing::TempDir()) /
           ("lister_test_" + std::to_string(std::random_device{}()) + "_" + std::to_string(salt));
    std::filesystem::create_directories(Path);
  }
  ~TTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

// TestFilePath returns the path of the file named name in this program's test folder.
inline std::string TestFilePath(std::string_view name) {
  static const TTestFolder folder;
  return (folder.Path / std::string(name)).string();
}

// WriteTestFile writes bytes to a file named name in this program's test folder
// and returns its path.
inline std::string WriteTestFile(std::string_view name, std::string_view bytes) {
  const std::string path = TestFilePath(name);
  WriteFileBytes(path, bytes);
  return path;
}
