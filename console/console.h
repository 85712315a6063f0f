// The console: one process-wide text screen of cells (character byte and
// attribute byte), a text window, a cursor, the colour attribute for new text,
// the key state, and the two console streams (output through the console
// writer, input through the line editor).
//
// Positions are 1-based screen positions: column 1, row 1 is the top left cell.
// Every operation works on the console's own model of the screen; the backend
// (the terminal, or an in-memory screen in tests) is chosen at link time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cell.h"
#include "console/keycodes.h"
#include "textbasics/ioerror.h"

// The attribute that clearing, writing, echo and scrolling give to the cells
// they touch: foreground in bits 0-3, background in bits 4-6 (PC palette:
// bit 0 blue, bit 1 green, bit 2 red, bit 3 bright), bit 7 kept clear.
extern std::uint8_t gColourAttribute;

// ---- Start and end -------------------------------------------------------

// What Ctrl+Z does on a terminal: arrive as the key 26, or suspend the
// program as in a shell job (the terminal is given back until fg).
enum class TCtrlZ : std::uint8_t { Key, Suspends };

// StartConsole sets up the console state: gColourAttribute becomes the
// attribute the console gives to new text, the window becomes the part of the
// screen in view, the key state is empty, and both console streams are open.
// On a terminal it switches the input to raw mode, draws on the terminal's
// alternate screen (blank, cursor home), and arranges that the terminal and
// the user's screen are given back on every way out (EndConsole, RunTimeStop,
// exit, and every signal whose default action ends the process); a
// job-control stop gives them back until the program continues, when the
// whole screen is drawn again. A signal ignored at the start stays ignored.
// Calling it again starts afresh.
void StartConsole(TCtrlZ ctrlZ = TCtrlZ::Key);

// EndConsole hands buffered output to the screen, closes both console streams
// and gives the terminal back: its settings, and on a terminal the user's
// screen.
void EndConsole();

// LeaveConsole hands buffered output to the screen and gives the terminal
// back in its normal mode, with the user's screen, for the time a child
// program runs on it.
void LeaveConsole();

// WatchConsoleChild names the child program (its process id) that has the
// terminal between LeaveConsole and ReenterConsole, 0 once it has ended. While
// it runs, a signal that would end this program is passed on to it and kept,
// and a job-control stop or continue is passed on to it first.
void WatchConsoleChild(long child);

// ConsoleChildEndedBy tells the console which signal ended the child named by
// WatchConsoleChild (0: it exited), before the watch ends. Ctrl+C while the
// child ran (the child gets it too, and decides what it means) ends this
// program at ReenterConsole only when it ended the child. In a Windows
// console SIGINT stands for a child that Ctrl+C or Ctrl+Break ended: the
// break, when it reaches this program after the child's end, is the child's.
void ConsoleChildEndedBy(int signal);

// kBreakExitCode is the exit code of a program that Ctrl+C or Ctrl+Break
// ended in a Windows console: the one a POSIX shell gives for SIGINT, 128 + 2.
inline constexpr unsigned kBreakExitCode = 130;

// FollowConsoleChildStop is for when the child named by WatchConsoleChild has
// stopped on its own (a job-control stop sent to it alone): this program
// stops as well, so that the shell takes the terminal back, and when it is
// continued (fg) the child is continued with it and draws its screen again.
// Nothing happens when the child has gone on meanwhile, or where programs
// do not stop.
void FollowConsoleChildStop();

// ReenterConsole takes the terminal again after LeaveConsole and draws the
// whole screen again at once. When a signal that ends the program came while
// the child ran, it gives the terminal back instead and ends the program by
// that signal.
void ReenterConsole();

// ---- The console operations ----------------------------------------------

// SetTextWindow makes the rectangle the text window and moves the cursor to its
// top left cell. Refused, with nothing changed, when left > right, top > bottom,
// left or top is 0, or right / bottom lies beyond the screen.
void SetTextWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);

// SetTextColour sets gColourAttribute to (colour AND 0x8F) OR (gColourAttribute AND 0x70).
void SetTextColour(std::uint8_t colour);

// SetTextBackground sets gColourAttribute to ((colour * 16) AND 0x70) OR (gColourAttribute AND 0x8F).
void SetTextBackground(std::uint8_t colour);

// ClearTextWindow fills the window with blanks in gColourAttribute and moves the
// cursor to the window's top left cell.
void ClearTextWindow();

// PauseMs suspends the program for ms milliseconds; keys stay queued.
void PauseMs(std::uint16_t ms);

// ReadKeyChar returns the next key code, waiting for one; a key is taken as
// soon as it arrives. When the input is not a terminal and has ended, it
// returns kKeyEsc at once.
std::uint8_t ReadKeyChar();

// ReadConsoleLine returns the next line of the console input stream without its
// line end, filling the stream from the line editor when it is empty. The line
// holds each character typed as the system's names hold it (sysname.h), even
// one that code page 852 lacks, which the echo shows as kPlaceholderByte. When the
// input is not a terminal and ends before any byte of the line was typed, it
// returns the empty line and ConsoleInputEnded becomes true.
std::string ReadConsoleLine();

// ConsoleInputEnded returns true when the last ReadConsoleLine met the end of
// the input instead of a line: no answer can come. What follows is the
// program's to decide.
bool ConsoleInputEnded();

// WriteConsoleText puts width - length blanks (when width is greater than the
// text's length) and then the text into the console output stream.
void WriteConsoleText(std::int32_t width, std::string_view text);

// FlushConsoleOutput hands all buffered output bytes to the console writer and
// brings the screen up to date (one write to the terminal).
void FlushConsoleOutput();

// WriteConsoleLineEnd puts CR LF into the console output stream and flushes it.
void WriteConsoleLineEnd();

// ConsoleIoResult returns the I/O error number of the console streams and
// resets it to 0. Only a stream in the wrong state sets it: 103 when the console
// is not started (or already ended).
IoError ConsoleIoResult();

// ---- For full-screen programs (the lister) ---------------------------------

// TConsoleSize is the size of the screen in cells.
struct TConsoleSize {
  int Columns = 80;
  int Rows = 25;
};

// ConsoleScreenSize returns the screen's size now (80 x 25 when the console
// cannot tell); a resize of the terminal is seen at the next call.
TConsoleSize ConsoleScreenSize();

// GotoXY places the cursor at column col, row row of the screen (clamped to
// the screen). It shows at the next flush.
void GotoXY(int col, int row);

// WhereX and WhereY return the cursor's column and row on the screen.
int WhereX();
int WhereY();

// DrawTextAt puts the bytes of text into the cells from (col, row) rightwards
// in the given attribute, cut at the screen's right edge; the cursor and the
// window do not change, and nothing wraps or scrolls. It shows at the next
// flush, so a whole frame drawn this way goes to the terminal in one write.
void DrawTextAt(int col, int row, std::string_view text, std::uint8_t attribute);

// DrawGlyphsAt is DrawTextAt for characters rather than bytes: each
// character of glyphs takes one cell (the caller gives only characters that
// take one column and are not controls).
void DrawGlyphsAt(int col, int row, std::u32string_view glyphs, std::uint8_t attribute);

// DrawStyledGlyphsAt is DrawGlyphsAt for text in its own style (the
// terminal's own colours, or colours the text chose) instead of an attribute;
// a console of 16 colours shows the nearest it has.
void DrawStyledGlyphsAt(int col, int row, std::u32string_view glyphs, const TTextStyle& style);

// ShowConsoleCursor shows or hides the cursor (shown again on every restore).
void ShowConsoleCursor(bool visible);

// PresentConsoleFrame shows what was drawn or cleared on the screen since it
// was last shown, and the cursor, in one write; bytes still buffered in the
// console output stream stay there.
void PresentConsoleFrame();

// RestoreStartColour makes gColourAttribute the attribute StartConsole found,
// as a full-screen program leaves the screen in the user's colours.
void RestoreStartColour();

// ReadKeyCharWithin waits at most ms milliseconds for a key code; returns true
// with the code in code, false when none came, or at once when the screen's
// size is no longer the one ConsoleScreenSize last gave. A pending second code
// of a pair is returned at once. ms 0 only looks.
bool ReadKeyCharWithin(int ms, std::uint8_t& code);

// LastKeyText returns the bytes of the character whose code ReadKeyChar or
// ReadKeyCharWithin returned last, as the system's names hold it (UTF-8 from
// a terminal and on Windows), when the console gave them: always for a
// character that code page 852 lacks, which comes as kPlaceholderByte; else
// it is empty.
std::string LastKeyText();

// ConsoleInputIsTerminal and ConsoleOutputIsTerminal tell whether standard
// input and standard output are the terminal (after StartConsole).
bool ConsoleInputIsTerminal();
bool ConsoleOutputIsTerminal();
