#include "console/lineeditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pair codes written as 0 then the second code.
const std::vector<int> kHome = {0, 71};
const std::vector<int> kLeft = {0, 75};
const std::vector<int> kRight = {0, 77};
const std::vector<int> kEnd = {0, 79};

// TEdited is the outcome of a run of codes.
struct TEdited {
  std::string Line;
  std::string Echo;
  bool Done;
};

// Edit feeds codes (strings are typed byte by byte) to a fresh editor.
TEdited Edit(const std::vector<std::vector<int>>& keys) {
  TLineEdit edit;
  std::string echo;
  for (const auto& key : keys) {
    for (int code : key) echo += EditLineKey(edit, static_cast<std::uint8_t>(code));
  }
  return TEdited{edit.Line, echo, edit.Done};
}

// Text returns the codes of the bytes of s.
std::vector<int> Text(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

TEST(LineEditor, TableOfEdits) {
  struct Case {
    const char* Name;
    std::vector<std::vector<int>> Keys;
    std::string Line;
    std::string Echo;
  };
  const Case cases[] = {
      {"enter alone", {{13}}, "\r\n", "\r\n"},
      {"typed then enter", {Text("abc"), {13}}, "abc\r\n", "abc\r\n"},
      {"backspace at end", {Text("abc"), {8}, {13}}, "ab\r\n", "abc\b \b\r\n"},
      {"ctrl+s is backspace", {Text("ab"), {19}}, "a", "ab\b \b"},
      {"backspace on empty", {{8}}, "", ""},
      {"left then backspace does nothing", {Text("ab"), kLeft, {8}}, "ab", "ab\b"},
      {"left at start does nothing", {kLeft}, "", ""},
      {"typing after left overwrites", {Text("abc"), kLeft, kLeft, Text("X")}, "aXc", "abc\b\bX"},
      {"typing at end after right appends", {Text("ab"), kLeft, kRight, Text("c")}, "abc", "ab\bbc"},
      {"right at end does nothing", {Text("ab"), kRight}, "ab", "ab"},
      {"home echoes one 8 per step", {Text("abc"), kHome}, "abc", "abc\b\b\b"},
      {"end echoes the characters passed", {Text("abc"), kHome, kEnd}, "abc", "abc\b\b\babc"},
      {"enter in the middle keeps the whole line", {Text("abc"), kHome, {13}}, "abc\r\n", "abc\b\b\babc\r\n"},
      {"esc erases the line", {Text("abc"), {27}}, "", "abc\b \b\b \b\b \b"},
      {"esc from the middle goes to the end first", {Text("ab"), kLeft, {27}}, "", "ab\bb\b \b\b \b"},
      {"ctrl+y is esc", {Text("a"), {25}}, "", "a\b \b"},
      {"ctrl+z does nothing", {{26}}, "", ""},
      {"keypad enter pair ends the line", {Text("a"), {0, 28}}, "a\r\n", "a\r\n"},
      {"keypad slash pair types a slash", {{0, 53}}, "/", "/"},
      {"other pairs do nothing", {{0, 72}, {0, 83}, {0, 13}}, "", ""},
      {"tab and 10 are stored", {{9}, {10}}, "\t\n", "\t\n"},
      {"high bytes are stored", {{148}, {160}}, "\x94\xA0", "\x94\xA0"},
  };
  for (const Case& c : cases) {
    const TEdited e = Edit(c.Keys);
    EXPECT_EQ(e.Line, c.Line) << c.Name;
    EXPECT_EQ(e.Echo, c.Echo) << c.Name;
  }
}

// Characters past the 254 shown are not shown, but the text never reads as
// the shorter line shown: two or more of them make it longer than any file
// name, one is kept whole, and erasing takes them first.
TEST(LineEditor, CharactersPastTheLimitAreNotShownAndNeverCutTheText) {
  TEdited e = Edit({Text(std::string(255, 'x'))});
  EXPECT_EQ(e.Line, std::string(254, 'x'));
  EXPECT_EQ(e.Echo, std::string(254, 'x'));
  struct Row { int typed; int erased; std::size_t wantText; };
  const Row rows[] = {{254, 0, 254}, {255, 0, 255}, {257, 0, 256}, {400, 0, 256},
                      {257, 1, 256}, {257, 2, 255}, {257, 3, 254}, {257, 4, 253}};
  for (const Row& r : rows) {
    TLineEdit edit;
    for (int i = 0; i < r.typed; ++i) EditLineKey(edit, 'x');
    std::string echo;
    for (int i = 0; i < r.erased; ++i) echo += EditLineKey(edit, kKeyBackspace);
    EXPECT_EQ(EditedText(edit).size(), r.wantText) << r.typed << " typed, " << r.erased << " erased";
    EXPECT_EQ(echo.size(), r.typed - r.erased >= 254 ? 0u : 3u * static_cast<std::size_t>(254 - (r.typed - r.erased)))
        << r.typed << " typed, " << r.erased << " erased";
  }
  TLineEdit edit;
  for (int i = 0; i < 300; ++i) EditLineKey(edit, 'x');
  EditLineKey(edit, kKeyEsc);
  EXPECT_EQ(EditedText(edit), "");
  // Overwriting within the 254 still works, and Enter adds the line end.
  e = Edit({Text(std::string(254, 'x')), kLeft, Text("yz"), {13}});
  EXPECT_EQ(e.Line, std::string(253, 'x') + "y\r\n");
}

// Each character keeps the system's bytes it was typed as, through
// overwriting and erasing, while the line shows its code page 852 byte.
TEST(LineEditor, TheTextKeepsTheBytesTyped) {
  TLineEdit edit;
  std::string echo;
  echo += EditLineKey(edit, 'a');
  echo += EditLineKey(edit, 0xFE, "\xC3\xB1");  // n with tilde, shown as the placeholder
  echo += EditLineKey(edit, 'b');
  for (int code : kLeft) echo += EditLineKey(edit, static_cast<std::uint8_t>(code));
  for (int code : kLeft) echo += EditLineKey(edit, static_cast<std::uint8_t>(code));
  EXPECT_EQ(EditedText(edit), "a\xC3\xB1" "b");
  echo += EditLineKey(edit, 0xFE, "\xE2\x82\xAC");  // the euro sign overwrites it
  for (int code : kEnd) echo += EditLineKey(edit, static_cast<std::uint8_t>(code));
  echo += EditLineKey(edit, kKeyBackspace);
  echo += EditLineKey(edit, kKeyEnter);
  EXPECT_EQ(edit.Line, "a\xFE\r\n");
  EXPECT_EQ(EditedText(edit), "a\xE2\x82\xAC\r\n");
  EXPECT_EQ(echo, "a\xFE" "b\b\b\xFE" "b\b \b\r\n");
  edit = TLineEdit{};
  EditLineKey(edit, 0xE1, "\xE1");  // a byte that is no UTF-8, kept as it is
  EditLineKey(edit, kKeyEsc);
  EXPECT_EQ(EditedText(edit), "");
}

TEST(LineEditor, OnlyEnterCompletesTheLine) {
  EXPECT_FALSE(Edit({Text("abc"), {10}, {27}}).Done);
  EXPECT_TRUE(Edit({Text("abc"), {13}}).Done);
  EXPECT_TRUE(Edit({{0, 28}}).Done);
}

}  // namespace
