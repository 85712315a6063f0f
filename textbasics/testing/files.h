// Test support: whole files read and written at once, byte for byte. The
// paths are std::filesystem paths, so that on Windows a name may hold any
// UTF-16 character.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// ReadFileBytes returns every byte of the file at path ("" when it cannot be opened).
inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// WriteFileBytes replaces the file at path with bytes (made when it is missing);
// false when it cannot be written.
inline bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// AppendFileBytes adds bytes at the end of the file at path (made when it is
// missing); false when it cannot be written.
inline bool AppendFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}
