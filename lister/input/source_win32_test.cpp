// Inputs on Windows: names reach the system as the letters they are, and
// devices are refused.
#include "lister/input/source.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lister/testing/testfiles.h"
#include "textbasics/testing/files.h"
#include "textbasics/textfile.h"

namespace {

TEST(Source, DevicesAreRefusedAsDevicesWithOrWithoutAConsole) {
  // The tests may run with no console, where CON does not open at all.
  for (const char* name : {"CON", "con", "NUL", "COM1", "AUX", "sub/../NUL"}) {
    // A new source for each name, so that a handle left open by one could not make the IsOpen
    // check of the next one fail.
    TSource s;
    EXPECT_EQ(OpenSource(s, name), kErrorDevice) << name;
    EXPECT_FALSE(IsOpen(s)) << name;
  }
}

TEST(Source, AUtf8NameOpensTheFileOfThoseLetters) {
  // The last two accented letters, U+0171 and U+0151, are not in Latin-1, so a name narrowed to
  // that set on its way to the system would miss the file.
  const std::u8string letters = u8"\u00e1rv\u00edzt\u0171r\u0151.page";  // árvíztűrő.page
  const std::filesystem::path path = std::filesystem::path(TestFilePath("")) / letters;
  // Binary mode keeps \r\n as it is, and the unnamed stream closes at the end of the statement, so
  // all 10 bytes are written before the open.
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

TEST(Source, APageTheListerShowsIsWrittenAndTheListerReadsTheNewText) {
  const std::string page = WriteTestFile("shown.page", "old page\r\n");
  TSource s;
  // s stays open across the rewrite, which SysOpenSource permits by sharing reading, writing and
  // deletion.
  ASSERT_EQ(OpenSource(s, page), 0);
  TextFile f;
  CreateTextForWriting(f, page);
  WriteTextLine(f, "new page, longer");
  CloseTextFile(f);
  EXPECT_EQ(ReadFileBytes(page), "new page, longer\r\n");
  unsigned char buffer[32];
  int got = 0;
  IoError e = 0;
  // The handle opened before the rewrite gives all 18 new bytes, not just the old 10.
  EXPECT_EQ(ReadSourceAt(s, 0, buffer, sizeof buffer, got, e), TSourceRead::Data);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got)), "new page, longer\r\n");
  CloseSource(s);
}

}  // namespace
