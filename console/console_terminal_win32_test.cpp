// The console on the real Win32 console: a notice drawn through the console
// operations and read back with ReadConsoleOutputW from the buffer shown, the
// key rules fed by WriteConsoleInputA events, and what the console is given
// back. Needs a console: under Wine it runs inside a terminal (tools/in_tmux.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "textbasics/testing/child_win32.h"

using namespace std::string_literals;

namespace {

// ConsoleOut and ConsoleIn return the standard handles, which are the console's.
HANDLE ConsoleOut() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE ConsoleIn() { return GetStdHandle(STD_INPUT_HANDLE); }

// Shown returns the Unicode character that byte b shows as under code page 852.
wchar_t Shown(unsigned char b) {
  wchar_t w = 0;
  MultiByteToWideChar(852, 0, reinterpret_cast<const char*>(&b), 1, &w, 1);
  return w;
}

// TShownBuffer is the screen buffer the console shows now, opened for as long
// as the record lives.
struct TShownBuffer {
  HANDLE Handle = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  TShownBuffer() = default;
  TShownBuffer(const TShownBuffer&) = delete;
  TShownBuffer& operator=(const TShownBuffer&) = delete;
  ~TShownBuffer() { CloseHandle(Handle); }
};

// ReadRowOf returns the cells of row (1-based) of buffer, count wide.
std::vector<CHAR_INFO> ReadRowOf(HANDLE buffer, int row, int count) {
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(count));
  SMALL_RECT area{0, static_cast<SHORT>(row - 1), static_cast<SHORT>(count - 1), static_cast<SHORT>(row - 1)};
  ReadConsoleOutputW(buffer, cells.data(), COORD{static_cast<SHORT>(count), 1}, COORD{0, 0}, &area);
  return cells;
}

// ReadRow returns the cells of row (1-based) of the buffer shown, count wide.
std::vector<CHAR_INFO> ReadRow(int row, int count) { return ReadRowOf(TShownBuffer().Handle, row, count); }

// TextOf returns the characters of cells as code page 852 bytes ('?' for others).
std::string TextOf(const std::vector<CHAR_INFO>& cells) {
  std::string out;
  for (const CHAR_INFO& cell : cells) {
    char b = '?';
    WideCharToMultiByte(852, 0, &cell.Char.UnicodeChar, 1, &b, 1, nullptr, nullptr);
    out += b;
  }
  return out;
}

// RowText returns row's characters in the buffer shown as code page 852 bytes.
std::string RowText(int row, int count) { return TextOf(ReadRow(row, count)); }

// ShownInfo returns the buffer information of the buffer shown.
CONSOLE_SCREEN_BUFFER_INFO ShownInfo() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  EXPECT_TRUE(GetConsoleScreenBufferInfo(TShownBuffer().Handle, &info));
  return info;
}

// ShownCursorVisible returns whether the cursor of the buffer shown is visible.
bool ShownCursorVisible() {
  CONSOLE_CURSOR_INFO cursor{};
  EXPECT_TRUE(GetConsoleCursorInfo(TShownBuffer().Handle, &cursor));
  return cursor.bVisible != 0;
}

// Key returns a key event record for the console's input queue.
INPUT_RECORD Key(bool down, WORD vk, WORD scan, char c, DWORD keys = 0) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.wVirtualScanCode = scan;
  r.Event.KeyEvent.uChar.AsciiChar = c;
  r.Event.KeyEvent.dwControlKeyState = keys;
  return r;
}

// Stroke returns the press and the release of a key.
std::vector<INPUT_RECORD> Stroke(WORD vk, WORD scan, char c, DWORD keys = 0) {
  return {Key(true, vk, scan, c, keys), Key(false, vk, scan, c, keys)};
}

// Typed returns the strokes that type the letters and digits of text.
std::vector<INPUT_RECORD> Typed(const std::string& text) {
  std::vector<INPUT_RECORD> out;
  for (char c : text) {
    const WORD vk = static_cast<WORD>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const auto s = Stroke(vk, static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)), c);
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

// Joined returns the events of all parts in order.
std::vector<INPUT_RECORD> Joined(std::initializer_list<std::vector<INPUT_RECORD>> parts) {
  std::vector<INPUT_RECORD> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Queue puts events into the console's input queue, after anything left there.
void Queue(const std::vector<INPUT_RECORD>& events) {
  DWORD written = 0;
  WriteConsoleInputA(ConsoleIn(), events.data(), static_cast<DWORD>(events.size()), &written);
  ASSERT_EQ(written, events.size());
}

// Codes returns the key codes that come within a short wait each, up to max.
std::vector<int> Codes(int max) {
  std::vector<int> out;
  std::uint8_t code = 0;
  while (static_cast<int>(out.size()) < max && ReadKeyCharWithin(300, code)) out.push_back(code);
  return out;
}

// Each test starts on a cleared screen in the console's own attribute, with an
// empty input queue, and ends with the console given back.
class Win32Console : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetConsoleScreenBufferInfo(ConsoleOut(), &start_)) << "needs a console";
    FlushConsoleInputBuffer(ConsoleIn());
    SetConsoleTextAttribute(ConsoleOut(), 0x07);
    SetConsoleCursorPosition(ConsoleOut(), COORD{0, 0});
  }
  void TearDown() override {
    EndConsole();
    FlushConsoleInputBuffer(ConsoleIn());
    SetConsoleTextAttribute(ConsoleOut(), start_.wAttributes);
  }
  CONSOLE_SCREEN_BUFFER_INFO start_{};
};

// ---- Child actions: the console on standard streams that are not a console --

// EchoLineAsNotice reads one answer and writes it back as console text.
void EchoLineAsNotice() {
  StartConsole();
  const std::string answer = ReadConsoleLine();
  WriteConsoleText(0, "[" + answer + "]");
  WriteConsoleLineEnd();
  WriteConsoleText(4, "\x94");
  WriteConsoleLineEnd();
  EndConsole();
}

void UseTheConsole();

// The exit code of a child whose break did not end it.
constexpr int kNotEndedByBreak = 42;
// How long a child waits for its break to end it: far longer than a loaded machine needs.
constexpr DWORD kBreakDeadlineMs = 60000;

// BreakWithHiddenCursor draws and hides the cursor, then presses Ctrl+Break on its own
// process group (Ctrl+C where the system cannot send a Ctrl+Break, as Wine).
void BreakWithHiddenCursor() {
  SetConsoleCtrlHandler(nullptr, FALSE);  // a new process group starts with Ctrl+C ignored
  UseTheConsole();
  StartConsole();
  WriteConsoleText(0, "drawn by the child");
  FlushConsoleOutput();
  ShowConsoleCursor(false);
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, GetCurrentProcessId())) {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, GetCurrentProcessId());
  }
  Sleep(kBreakDeadlineMs);  // the system's break handling ends the process meanwhile
  ExitProcess(kNotEndedByBreak);
}

const std::map<std::string, void (*)()> childActions = {
    {"echo-line", EchoLineAsNotice},
    {"break", BreakWithHiddenCursor},
};

// RunChildAction runs the named action; returns 0 when it returns.
int RunChildAction(const std::string& name) {
  const auto action = childActions.find(name);
  if (action == childActions.end()) return 99;
  action->second();
  return 0;
}

// UseTheConsole makes the console the standard input and output handles of
// this process when they were redirected (the test's own report keeps going
// to the redirected output through the C runtime).
void UseTheConsole() {
  DWORD mode = 0;
  if (!GetConsoleMode(ConsoleIn(), &mode)) {
    SetStdHandle(STD_INPUT_HANDLE, CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(ConsoleOut(), &info)) {
    SetStdHandle(STD_OUTPUT_HANDLE, CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  }
}

}  // namespace

TEST_F(Win32Console, NoticeCellsOnTheRealConsole) {
  const UINT codePage = GetConsoleOutputCP();
  StartConsole();
  SetTextWindow(1, 1, 80, 25);
  SetTextBackground(15);
  SetTextColour(0);
  ClearTextWindow();
  // The title, 33 bytes of code page 852: 23 blanks before it, columns 24 to 56.
  const std::string title = "Sz\x94vegf\xA0jl -> lapozott sz\x94vegf\xA0jl";
  WriteConsoleText(40 + static_cast<int>(title.size()) / 2, title);
  WriteConsoleLineEnd();
  // Letters that only code page 852 holds, and control bytes, shown as cells.
  const std::string second = "\x8B\xFB\xA7\x01\x1B[31m";
  WriteConsoleText(0, second);
  FlushConsoleOutput();

  const std::vector<CHAR_INFO> row1 = ReadRow(1, 80);
  for (int col = 1; col <= 80; ++col) {
    const bool inTitle = col >= 24 && col <= 56;
    const wchar_t want = inTitle ? Shown(static_cast<unsigned char>(title[static_cast<std::size_t>(col - 24)])) : L' ';
    EXPECT_EQ(row1[static_cast<std::size_t>(col - 1)].Char.UnicodeChar, want) << "column " << col;
    EXPECT_EQ(row1[static_cast<std::size_t>(col - 1)].Attributes, 0x70) << "column " << col;
  }
  const std::vector<CHAR_INFO> row2 = ReadRow(2, 9);
  for (std::size_t i = 0; i < second.size(); ++i) {
    EXPECT_EQ(row2[i].Char.UnicodeChar, ByteCodePoint(static_cast<unsigned char>(second[i]))) << "column " << i + 1;
  }
  EXPECT_EQ(row2[0].Char.UnicodeChar, Shown(0x8B));  // the glyphs are code page 852's letters
  EXPECT_EQ(row2[3].Char.UnicodeChar, L'\x263A');     // and the PC's symbols for control bytes
  EXPECT_EQ(RowText(3, 80), std::string(80, ' '));
  const CONSOLE_SCREEN_BUFFER_INFO info = ShownInfo();
  EXPECT_EQ(info.dwCursorPosition.X, 9);
  EXPECT_EQ(info.dwCursorPosition.Y, 1);
  EXPECT_EQ(GetConsoleOutputCP(), codePage);  // left as it was
}

TEST_F(Win32Console, DataBytesNeverActAsControls) {
  wchar_t title[256] = {};
  GetConsoleTitleW(title, 256);
  StartConsole();
  SetTextWindow(1, 1, 80, 25);
  ClearTextWindow();
  // Every byte from 0 to 255 but the writer's own 7, 8, 10 and 13, then a
  // retitling, an erase and a cursor move that would write at column 30 of row 10.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != 7 && b != 8 && b != 10 && b != 13) all += static_cast<char>(b);
  }
  const std::string attack = "\x1b]0;PWNED\x1b\\\x1b[2J\x1b[10;30HHACKED";
  WriteConsoleText(0, all + attack);
  FlushConsoleOutput();
  const std::string shown = all + attack;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const CHAR_INFO cell = ReadRow(static_cast<int>(i / 80) + 1, 80)[i % 80];
    EXPECT_EQ(cell.Char.UnicodeChar, ByteCodePoint(static_cast<unsigned char>(shown[i]))) << "byte " << i;
  }
  EXPECT_EQ(RowText(10, 80), std::string(80, ' '));
  wchar_t after[256] = {};
  GetConsoleTitleW(after, 256);
  EXPECT_EQ(std::wstring(after), std::wstring(title));
}

TEST_F(Win32Console, StartDrawsOnABufferOfItsOwnTheSizeOfTheWindow) {
  SetConsoleTextAttribute(ConsoleOut(), 0x1E);
  SetConsoleCursorPosition(ConsoleOut(), COORD{5, 3});
  StartConsole();
  EXPECT_EQ(gColourAttribute, 0x1E);  // the user's attribute
  const TConsoleSize size = ConsoleScreenSize();
  EXPECT_EQ(size.Columns, start_.srWindow.Right - start_.srWindow.Left + 1);
  EXPECT_EQ(size.Rows, start_.srWindow.Bottom - start_.srWindow.Top + 1);
  EXPECT_EQ(WhereX(), 1);  // a new buffer's cursor is home
  EXPECT_EQ(WhereY(), 1);
  WriteConsoleText(0, "x");
  FlushConsoleOutput();
  const CHAR_INFO cell = ReadRow(1, 1)[0];
  EXPECT_EQ(cell.Char.UnicodeChar, L'x');
  EXPECT_EQ(cell.Attributes, 0x1E);
  EXPECT_NE(ReadRowOf(ConsoleOut(), 4, 7)[5].Char.UnicodeChar, L'x');
}

TEST_F(Win32Console, TheUsersBufferIsShownAgainOnEveryWayOutUntouched) {
  // The user's text on the rows the program draws over.
  const std::string mark = "user's own text";
  DWORD written = 0;
  for (SHORT row = 0; row < 3; ++row) {
    WriteConsoleOutputCharacterA(ConsoleOut(), mark.data(), static_cast<DWORD>(mark.size()), COORD{0, row}, &written);
  }
  StartConsole();
  SetTextWindow(1, 1, 80, 25);
  SetTextBackground(7);
  ClearTextWindow();
  WriteConsoleText(0, "the program's notice");
  FlushConsoleOutput();
  EXPECT_EQ(RowText(1, 20), "the program's notice");
  EXPECT_EQ(RowText(2, 15), std::string(15, ' '));
  LeaveConsole();  // for a child program
  EXPECT_EQ(RowText(1, 15), mark);
  ReenterConsole();  // the notice is shown again at once, without a redraw
  EXPECT_EQ(RowText(1, 20), "the program's notice");
  EndConsole();
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowText(row, 15), mark) << "row " << row;
  EXPECT_EQ(TextOf(ReadRowOf(ConsoleOut(), 2, 15)), mark);
}

TEST_F(Win32Console, KeyRulesOnRealInputEvents) {
  constexpr DWORD kEnh = ENHANCED_KEY;
  constexpr DWORD kLAlt = LEFT_ALT_PRESSED;
  struct Case {
    const char* name;
    std::vector<INPUT_RECORD> events;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"letter", Typed("a"), {97}},
      {"Esc as Wine gives it, without its character", Stroke(VK_ESCAPE, 1, 0), {27}},
      {"Esc with its character", Stroke(VK_ESCAPE, 1, 27), {27}},
      {"Up", Stroke(VK_UP, 72, 0, kEnh), {0, 72}},
      {"Home", Stroke(VK_HOME, 71, 0, kEnh), {0, 71}},
      {"F11", Stroke(VK_F11, 87, 0), {0, 133}},
      {"keypad Enter", Stroke(VK_RETURN, 28, 13, kEnh), {13}},
      {"Shift+Tab", Joined({{Key(true, VK_SHIFT, 42, 0, SHIFT_PRESSED)}, Stroke(VK_TAB, 15, 9, SHIFT_PRESSED),
                            {Key(false, VK_SHIFT, 42, 0)}}),
       {0, 15}},
      {"Shift alone, then b", Joined({Stroke(VK_SHIFT, 42, 0, SHIFT_PRESSED), Typed("b")}), {98}},
      {"Alt with keypad 6 and 5",
       {Key(true, VK_MENU, 56, 0, kLAlt), Key(true, VK_NUMPAD6, 77, 0, kLAlt), Key(false, VK_NUMPAD6, 77, 0, kLAlt),
        Key(true, VK_NUMPAD5, 76, 0, kLAlt), Key(false, VK_NUMPAD5, 76, 0, kLAlt), Key(false, VK_MENU, 56, 0)},
       {65}},
  };
  StartConsole();
  for (const Case& c : cases) {
    FlushConsoleInputBuffer(ConsoleIn());
    Queue(c.events);
    EXPECT_EQ(Codes(static_cast<int>(c.codes.size()) + 1), c.codes) << c.name;
  }
}

TEST_F(Win32Console, LineEditorOnRealInputEvents) {
  StartConsole();
  SetTextWindow(1, 1, 80, 25);
  ClearTextWindow();
  const auto enter = Stroke(VK_RETURN, 28, 13);
  const auto left = Stroke(VK_LEFT, 75, 0, ENHANCED_KEY);
  const auto esc = Stroke(VK_ESCAPE, 1, 0);
  Queue(Joined({Typed("abc"), left, left, Typed("x"), enter}));
  EXPECT_EQ(ReadConsoleLine(), "axc");
  Queue(Joined({Typed("abc"), esc, Typed("d"), enter}));
  EXPECT_EQ(ReadConsoleLine(), "d");
  EXPECT_EQ(RowText(1, 5), "axc  ");
  EXPECT_EQ(RowText(2, 5), "d    ");
}

// WideStroke returns the press and the release of a key that types the
// UTF-16 unit c.
std::vector<INPUT_RECORD> WideStroke(wchar_t c) {
  std::vector<INPUT_RECORD> out = {Key(true, 0, 0, 0), Key(false, 0, 0, 0)};
  for (INPUT_RECORD& r : out) r.Event.KeyEvent.uChar.UnicodeChar = c;
  return out;
}

// Characters are read as Unicode and mapped through code page 852, whatever
// the console's input code page: a letter it has is its byte, one it lacks
// the placeholder, and the answer holds each as the system's (UTF-8) name.
TEST_F(Win32Console, KeysAreTheirUnicodeCharactersOnAnyCodePage) {
  const UINT savedCodePage = GetConsoleCP();
  ASSERT_TRUE(SetConsoleCP(437));
  StartConsole();
  SetTextWindow(1, 1, 80, 25);
  ClearTextWindow();
  std::vector<INPUT_RECORD> events;
  // n with tilde (not in code page 852), O and U with double acute, the euro
  // sign, and an emoji typed as two halves.
  for (wchar_t c : {L'\u00F1', L'\u0150', L'\u0170', L'\u20AC', L'\xD83D', L'\xDE00'}) {
    const auto s = WideStroke(c);
    events.insert(events.end(), s.begin(), s.end());
  }
  const auto enter = Stroke(VK_RETURN, 28, 13);
  events.insert(events.end(), enter.begin(), enter.end());
  DWORD written = 0;
  WriteConsoleInputW(ConsoleIn(), events.data(), static_cast<DWORD>(events.size()), &written);
  ASSERT_EQ(written, events.size());
  EXPECT_EQ(ReadConsoleLine(), "\xC3\xB1\xC5\x90\xC5\xB0\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(RowText(1, 6), "\xFE\x8A\xEB\xFE\xFE ");
  // A key the code page lacks satisfies a key wait.
  Queue(WideStroke(L'\u00F1'));
  EXPECT_EQ(Codes(2), std::vector<int>({0xFE}));
  // ... and brings its character's UTF-8 along, for a search text to keep.
  const auto euro = WideStroke(L'\u20AC');
  WriteConsoleInputW(ConsoleIn(), euro.data(), static_cast<DWORD>(euro.size()), &written);
  ASSERT_EQ(written, euro.size());
  std::uint8_t code = 0;
  ASSERT_TRUE(ReadKeyCharWithin(1000, code));
  EXPECT_EQ(code, 0xFE);
  EXPECT_EQ(LastKeyText(), "\xE2\x82\xAC");
  EndConsole();
  SetConsoleCP(savedCodePage);
}

TEST_F(Win32Console, GivesTheCursorBackOnEveryWayOut) {
  StartConsole();
  ShowConsoleCursor(false);
  EXPECT_FALSE(ShownCursorVisible());
  LeaveConsole();  // for a child program
  EXPECT_TRUE(ShownCursorVisible());
  ReenterConsole();
  EXPECT_FALSE(ShownCursorVisible());
  EndConsole();
  EXPECT_TRUE(ShownCursorVisible());
}

TEST_F(Win32Console, CtrlBreakFindsTheUsersBufferAndCursorGivenBack) {
  const std::string mark = "before the break";
  DWORD written = 0;
  WriteConsoleOutputCharacterA(ConsoleOut(), mark.data(), static_cast<DWORD>(mark.size()), COORD{0, 0}, &written);
  const ChildResult r = RunInChild("break", "", CREATE_NEW_PROCESS_GROUP);
  // The program ends itself, with the code a shell gives a program that SIGINT
  // ended (left to the system, Windows would give STATUS_CONTROL_C_EXIT, Wine 0).
  EXPECT_EQ(r.ExitCode, 130);
  EXPECT_TRUE(ShownCursorVisible());
  EXPECT_EQ(RowText(1, static_cast<int>(mark.size())), mark);
}

TEST_F(Win32Console, StreamsThatAreNotAConsoleCarryPlainText) {
  const ChildResult r = RunInChild("echo-line", "typed\r\n");
  EXPECT_EQ(r.ExitCode, 0);
  // The echo of the typed answer comes first, as on a screen; text is UTF-8
  // with LF line ends.
  EXPECT_EQ(r.Output, "typed\n[typed]\n   \xC3\xB6\n");
}

int main(int argc, char** argv) {
  if (IsChildRun(argc, argv)) return RunChildAction(argv[2]);
  UseTheConsole();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
