// Test support: files with given bytes in the test's temporary directory.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// WriteTestFile writes bytes to a file named name in the temporary directory
// and returns its path.
inline std::string WriteTestFile(std::string_view name, std::string_view bytes) {
  const std::string path = ::testing::TempDir() + std::string(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// ReadTestFile returns the bytes of the file at path (empty when it is missing).
inline std::string ReadTestFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}
