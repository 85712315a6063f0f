// The terminal frame: turns cell updates and cursor moves into the bytes a
// terminal understands, remembering what the terminal shows so that unchanged
// cells, colours and cursor positions are not sent again. Every cell is sent
// as its glyph (glyphs.h): no byte of the screen reaches the terminal as a
// control byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"

// TTermFrame is what the terminal shows, and the bytes not yet sent.
struct TTermFrame {
  int Columns = 0;
  int Rows = 0;
  std::vector<TCell> Shown;
  std::vector<std::uint8_t> Known;  // per cell: whether Shown holds what the terminal shows
  int CursorCol = 0;                // the terminal's cursor; 0 when not known
  int CursorRow = 0;
  int Attr = -1;                    // the colours in force; -1 when not known
  TTextStyle Style;                 // the colours in force when a cell's own (Style.Own)
  std::string Out;                  // bytes to send
};

// ResizeFrame sets the terminal's size and forgets what it shows.
void ResizeFrame(TTermFrame& frame, int columns, int rows);

// ForgetFrame forgets what the terminal shows, its colours and its cursor.
void ForgetFrame(TTermFrame& frame);

// EraseFrame erases the terminal's screen in its default colours and takes
// every cell to show blank: a blank cell in blank's attribute (the one the
// console gives to new text) is then not sent again, nor is one in the
// terminal's own colours (kTerminalColours).
void EraseFrame(TTermFrame& frame, TCell blank);

// FrameCells sends count cells from (col, row) rightwards, those that differ
// from what the terminal shows; cells off the terminal are passed over.
void FrameCells(TTermFrame& frame, int col, int row, const TCell* cells, int count);

// FrameCursor moves the terminal's cursor to (col, row) unless it is there.
void FrameCursor(TTermFrame& frame, int col, int row);

// AttributeSgr returns the escape sequence that selects the colours of a PC
// attribute (foreground bits 0-3, background bits 4-6) on an ANSI terminal.
std::string AttributeSgr(std::uint8_t attr);

// StyleSgr returns the escape sequence that selects a text's own style: it
// resets everything first, so that nothing of an earlier style stays.
std::string StyleSgr(const TTextStyle& style);

// StyleAttribute returns the PC attribute nearest to style for a console of
// 16 colours, where defaults is the attribute of the console's own colours:
// the indexed colours 0-15 as they are (background 8-15 as 0-7), any other
// colour as the default's, reverse swapping the two, bold as the
// foreground's intensity.
std::uint8_t StyleAttribute(const TTextStyle& style, std::uint8_t defaults);

// PcToAnsiColour returns the ANSI number of PC colour c (0-7): the blue and red
// bits change places.
int PcToAnsiColour(int c);

// StreamText returns the console writer's bytes as plain UTF-8 text for an
// output that is not a terminal: 10 is a line end, 7, 8 and 13 are dropped,
// every other byte is its glyph.
std::string StreamText(std::string_view bytes);
