#include "console/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/termframe.h"

namespace {

// Sent returns the bytes a terminal frame sends for row 1 of frame.
std::string Sent(const TFrame& frame) {
  TTermFrame term;
  ResizeFrame(term, frame.Columns, frame.Rows);
  EraseFrame(term, TCell{32, 0x07});
  term.Out.clear();
  FrameCells(term, 1, 1, frame.Cells.data(), frame.Columns);
  return term.Out;
}

}  // namespace

TEST(Frame, WideAndCombiningCharactersTakeTheirTrueColumns) {
  const struct {
    const char* Text;
    int BarColumn;  // where '|' stands, 1-based
  } cases[] = {
      {"\xE4\xB8\xAD\xE6\x96\x87|x", 5},  // 中文: two wide characters
      {"\xF0\x9F\x98\x80|y", 3},          // 😀
      {"e\xCC\x81|z", 2},                 // e and a combining acute accent
      {"\xE2\x9D\xA4\xEF\xB8\x8F|", 3},   // ❤ made an emoji by VS16
      {"a\xE2\x80\x8B|", 2},              // a zero-width space takes no column
  };
  for (const auto& c : cases) {
    TFrame frame;
    SetFrameSize(frame, 10, 1, TCell{});
    PutCells(frame, 1, 1, TextCells(c.Text, kTerminalColours));
    EXPECT_EQ(FrameCell(frame, c.BarColumn, 1).Char, '|') << c.Text;
  }
}

TEST(Frame, ClusterGoesOutWholeAndTheCursorSkipsAWideCharacter) {
  TFrame frame;
  SetFrameSize(frame, 10, 1, TCell{});
  PutCells(frame, 1, 1, TextCells("\xE4\xB8\xAD" "e\xCC\x81!", kTerminalColours));
  const std::string out = Sent(frame);
  // 中 then é (e and its accent together) follow without a cursor move
  // between; after a character with marks the next is placed by a move.
  EXPECT_NE(out.find("\xE4\xB8\xAD" "e\xCC\x81\x1b[1;4H!"), std::string::npos) << out;
}

TEST(Frame, TheCellAfterACharacterWithMarksIsPlacedWhereItBelongs) {
  // Terminals disagree on the width of ❤ made an emoji by U+FE0F: the bar
  // after it is placed in column 3 by a cursor move.
  TFrame frame;
  SetFrameSize(frame, 10, 1, TCell{});
  PutCells(frame, 1, 1, TextCells("\xE2\x9D\xA4\xEF\xB8\x8F|", kTerminalColours));
  const std::string out = Sent(frame);
  EXPECT_NE(out.find("\xE2\x9D\xA4\xEF\xB8\x8F\x1b[1;3H|"), std::string::npos) << out;
}

TEST(Frame, AWideCharacterCutAtTheEdgeIsLeftOut) {
  TFrame frame;
  SetFrameSize(frame, 3, 1, TCell{});
  PutCells(frame, 1, 1, TextCells("ab\xE4\xB8\xAD", kTerminalColours));
  EXPECT_EQ(FrameCell(frame, 3, 1).Width, kNarrow);
  EXPECT_EQ(FrameCell(frame, 3, 1).Glyph, 0U);
  // Started on the wide character's right half, the half is blank.
  TFrame shifted;
  SetFrameSize(shifted, 3, 1, TCell{});
  const std::vector<TCell> cells = TextCells("\xE4\xB8\xAD" "ab", kTerminalColours);
  PutCells(shifted, 1, 1, std::vector<TCell>(cells.begin() + 1, cells.end()));
  EXPECT_EQ(FrameCell(shifted, 1, 1).Width, kNarrow);
  EXPECT_EQ(FrameCell(shifted, 2, 1).Char, 'a');
}

TEST(Frame, ControlsShowAsGlyphs) {
  TFrame frame;
  SetFrameSize(frame, 10, 1, TCell{});
  PutCells(frame, 1, 1, TextCells("\x1b[2J\x07", kTerminalColours));
  const std::string out = Sent(frame);
  EXPECT_NE(out.find("\xE2\x86\x90[2J\xE2\x80\xA2"), std::string::npos) << out;  // ←[2J•
  EXPECT_EQ(out.find('\x07'), std::string::npos);
}
