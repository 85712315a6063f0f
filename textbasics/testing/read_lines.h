// Test support: the lines of a text file as the program's reading loop sees them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textbasics/textfile.h"

// ReadAll returns the lines of path, read while TextAtEnd is false.
inline std::vector<std::string> ReadAll(const std::string& path) {
  TextFile f;
  EXPECT_TRUE(OpenTextForReading(f, path)) << path;
  std::vector<std::string> lines;
  std::string line;
  while (!TextAtEnd(f)) {
    ReadTextLine(f, line);
    lines.push_back(line);
  }
  CloseTextFile(f);
  return lines;
}
