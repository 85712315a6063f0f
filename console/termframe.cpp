#include "console/termframe.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"

namespace {

// What Known says of a cell.
constexpr std::uint8_t kNotKnown = 0;
constexpr std::uint8_t kKnown = 1;
constexpr std::uint8_t kErased = 2;  // blank in the terminal's own colours, as an erase leaves it

// LooksErased returns true when cell shows as an erased cell does: a blank
// in the terminal's own colours.
bool LooksErased(const TCell& cell) {
  return cell.Char == ' ' && cell.Glyph == 0 && cell.Width == kNarrow && cell.Style == kTerminalColours;
}

// The most cells a row's run of unchanged ones may hold and still be sent
// again rather than passed by a cursor move, which takes 6 to 8 bytes.
constexpr int kMaxResentCells = 4;

// AppendNumber appends n in decimal.
void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// MoveTo appends the cursor move to (col, row).
void MoveTo(TTermFrame& frame, int col, int row) {
  frame.Out += "\x1b[";
  AppendNumber(frame.Out, row);
  frame.Out += ';';
  AppendNumber(frame.Out, col);
  frame.Out += 'H';
  frame.CursorCol = col;
  frame.CursorRow = row;
}

// InColoursInForce returns true when cell shows in the colours the terminal
// has in force. A cell in its own style is told by its style alone, any other
// by its attribute.
bool InColoursInForce(const TTermFrame& frame, const TCell& cell) {
  return frame.Attr >= 0 && frame.Style == cell.Style && (cell.Style.Own || frame.Attr == cell.Attr);
}

// SendCell appends one cell at (col, row), with a move and colours as needed.
// The right half of a wide character is drawn with its left half, and sends nothing.
void SendCell(TTermFrame& frame, int col, int row, const TCell& cell) {
  if (cell.Width == kWideRest) return;
  if (frame.CursorCol != col || frame.CursorRow != row) MoveTo(frame, col, row);
  if (!InColoursInForce(frame, cell)) {
    frame.Out += cell.Style.Own ? StyleSgr(cell.Style) : AttributeSgr(cell.Attr);
    frame.Attr = cell.Attr;
    frame.Style = cell.Style;
  }
  if (cell.Glyph != 0) AppendUtf8(frame.Out, cell.Glyph);
  else frame.Out += ByteGlyph(cell.Char);
  for (char32_t mark : cell.Marks) {
    if (mark == 0) break;
    AppendUtf8(frame.Out, mark);
  }
  // After the last column the terminal waits to wrap: its position is unclear.
  // So it is after a character with marks: terminals disagree on the width
  // of joined emoji and of a character made emoji by U+FE0F, and the next
  // cell is placed where it belongs whatever they drew.
  const int next = col + (cell.Width == kWide ? 2 : 1);
  frame.CursorCol = next <= frame.Columns && cell.Marks[0] == 0 ? next : 0;
}

}  // namespace

void ResizeFrame(TTermFrame& frame, int columns, int rows) {
  frame.Columns = columns;
  frame.Rows = rows;
  frame.Shown.assign(static_cast<size_t>(columns) * rows, TCell{});
  frame.Known.assign(static_cast<size_t>(columns) * rows, kNotKnown);
  ForgetFrame(frame);
}

void ForgetFrame(TTermFrame& frame) {
  std::fill(frame.Known.begin(), frame.Known.end(), kNotKnown);
  frame.CursorCol = 0;
  frame.CursorRow = 0;
  frame.Attr = -1;
}

void EraseFrame(TTermFrame& frame, TCell blank) {
  ForgetFrame(frame);
  frame.Out += "\x1b[0m\x1b[2J";
  std::fill(frame.Shown.begin(), frame.Shown.end(), blank);
  std::fill(frame.Known.begin(), frame.Known.end(), kErased);
}

void FrameCells(TTermFrame& frame, int col, int row, const TCell* cells, int count) {
  if (row < 1 || row > frame.Rows) return;
  const auto cellAt = [&frame, row](int c) { return static_cast<size_t>(row - 1) * frame.Columns + (c - 1); };
  const auto send = [&](int c, const TCell& cell) {
    SendCell(frame, c, row, cell);
    frame.Shown[cellAt(c)] = cell;
    frame.Known[cellAt(c)] = kKnown;
  };
  for (int i = 0; i < count; ++i) {
    const int c = col + i;
    if (c < 1) continue;
    if (c > frame.Columns) break;
    const size_t at = cellAt(c);
    if (frame.Known[at] != kNotKnown &&
        (frame.Shown[at] == cells[i] || (frame.Known[at] == kErased && LooksErased(cells[i])))) {
      continue;
    }
    // A few unchanged cells just passed, as between two words, cost less sent
    // again in the colours in force than a move past them.
    const int gap = c - frame.CursorCol;
    if (frame.CursorRow == row && frame.CursorCol >= std::max(col, 1) && gap > 0 && gap <= kMaxResentCells &&
        std::all_of(cells + i - gap, cells + i, [&frame](const TCell& g) { return InColoursInForce(frame, g); })) {
      for (int g = gap; g > 0; --g) send(c - g, cells[i - g]);
    }
    send(c, cells[i]);
  }
}

void FrameCursor(TTermFrame& frame, int col, int row) {
  if (frame.CursorCol != col || frame.CursorRow != row) MoveTo(frame, col, row);
}

int PcToAnsiColour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

std::string AttributeSgr(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const int fgCode = (fg & 8 ? 90 : 30) + PcToAnsiColour(fg & 7);
  std::string sgr = "\x1b[0;";
  AppendNumber(sgr, fgCode);
  sgr += ';';
  AppendNumber(sgr, 40 + PcToAnsiColour(bg));
  sgr += 'm';
  return sgr;
}

namespace {

constexpr int kBasicColours = 8;
constexpr int kPcColours = 16;

// The SGR numbers this file sends.
constexpr int kSgrForeground = 30;        // + a basic colour
constexpr int kSgrBrightForeground = 90;  // + a basic colour
constexpr int kSgrBackgroundStep = 10;    // background = foreground + 10
constexpr int kSgrExtendedForeground = 38;
constexpr int kSgrIndexedForm = 5;
constexpr int kSgrRgbForm = 2;

// The looks and their SGR numbers.
constexpr std::pair<std::uint8_t, int> kLookSgr[] = {
    {kLookBold, 1}, {kLookDim, 2}, {kLookItalic, 3}, {kLookUnderline, 4}, {kLookBlink, 5}, {kLookReverse, 7},
};

// AppendColour appends ";" and the numbers that select colour (nothing for
// the default); background adds 10 to every first number.
void AppendColour(std::string& sgr, const TTextColour& colour, bool background) {
  const int step = background ? kSgrBackgroundStep : 0;
  if (colour.Kind == TColourKind::Default) return;
  sgr += ';';
  if (colour.Kind == TColourKind::Indexed && colour.Value < kPcColours) {
    const int c = static_cast<int>(colour.Value);
    AppendNumber(sgr, (c < kBasicColours ? kSgrForeground + c : kSgrBrightForeground + c - kBasicColours) + step);
    return;
  }
  AppendNumber(sgr, kSgrExtendedForeground + step);
  if (colour.Kind == TColourKind::Indexed) {
    sgr += ';';
    AppendNumber(sgr, kSgrIndexedForm);
    sgr += ';';
    AppendNumber(sgr, static_cast<int>(colour.Value & 0xFF));
    return;
  }
  sgr += ';';
  AppendNumber(sgr, kSgrRgbForm);
  for (int shift : {16, 8, 0}) {
    sgr += ';';
    AppendNumber(sgr, static_cast<int>((colour.Value >> shift) & 0xFF));
  }
}

// PcColourOf returns the PC colour (0-15) of an indexed colour below 16, or fallback.
int PcColourOf(const TTextColour& colour, int fallback) {
  if (colour.Kind != TColourKind::Indexed || colour.Value >= kPcColours) return fallback;
  const int c = static_cast<int>(colour.Value);
  return (c & kBasicColours) | PcToAnsiColour(c & (kBasicColours - 1));
}

}  // namespace

std::string StyleSgr(const TTextStyle& style) {
  std::string sgr = "\x1b[0";
  for (const auto& [look, number] : kLookSgr) {
    if ((style.Looks & look) == 0) continue;
    sgr += ';';
    AppendNumber(sgr, number);
  }
  AppendColour(sgr, style.Foreground, false);
  AppendColour(sgr, style.Background, true);
  sgr += 'm';
  return sgr;
}

std::uint8_t StyleAttribute(const TTextStyle& style, std::uint8_t defaults) {
  int fg = PcColourOf(style.Foreground, defaults & 0x0F);
  int bg = PcColourOf(style.Background, (defaults >> 4) & 0x07) & (kBasicColours - 1);
  if (style.Looks & kLookReverse) {
    const int swapped = fg & (kBasicColours - 1);
    fg = bg;
    bg = swapped;
  }
  if (style.Looks & kLookBold) fg |= kBasicColours;  // the console's intensity
  return static_cast<std::uint8_t>((bg << 4) | fg);
}

std::string StreamText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b == 10) {
      out += '\n';
    } else if (b != 7 && b != 8 && b != 13) {
      out += ByteGlyph(b);
    }
  }
  return out;
}
