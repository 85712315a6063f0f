// Inputs on Windows: names reach the system as the letters they are, and
// devices are refused.
#include "lister/input/source.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lister/testing/testfiles.h"

namespace {

TEST(Source, DevicesAreRefused) {
  for (const char* name : {"CON", "con", "NUL", "CONIN$", "COM1", "AUX"}) {
    TSource s;
    const IoError e = OpenSource(s, name);
    EXPECT_NE(e, 0) << name;
    EXPECT_FALSE(IsOpen(s)) << name;
  }
  // CON opens only where the process has a console (the tests may have none);
  // NUL opens everywhere, and is a device.
  TSource s;
  EXPECT_EQ(OpenSource(s, "NUL"), kErrorDevice);
}

TEST(Source, AUtf8NameOpensTheFileOfThoseLetters) {
  const std::u8string letters = u8"\u00e1rv\u00edzt\u0171r\u0151.page";  // árvíztűrő.page
  const std::filesystem::path path = std::filesystem::path(TestFilePath("")) / letters;
  std::ofstream(path, std::ios::binary) << "page one\r\n";
  const std::u8string utf8 = path.u8string();
  TSource s;
  ASSERT_EQ(OpenSource(s, std::string(utf8.begin(), utf8.end())), 0);
  EXPECT_EQ(s.Kind, TSourceKind::File);
  unsigned char buffer[16];
  int got = 0;
  IoError e = 0;
  EXPECT_EQ(ReadSourceAt(s, 0, buffer, sizeof buffer, got, e), TSourceRead::Data);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got)), "page one\r\n");
  CloseSource(s);
}

}  // namespace
