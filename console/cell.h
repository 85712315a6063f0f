// A character cell of the screen, shared by the console model, its backends
// and the terminal frame encoding.
#pragma once

#include <cstdint>

// How a colour chosen by a text is given: the terminal's own default, one of
// the 256 indexed colours (0-7 the basic ones, 8-15 their bright forms), or
// red, green and blue.
enum class TColourKind : std::uint8_t { Default, Indexed, Rgb };

// TTextColour is one such colour: Value is the index, or 0xRRGGBB.
struct TTextColour {
  TColourKind Kind = TColourKind::Default;
  std::uint32_t Value = 0;
  bool operator==(const TTextColour&) const = default;
};

// The looks of a styled cell, as bits.
inline constexpr std::uint8_t kLookBold = 1;
inline constexpr std::uint8_t kLookDim = 2;
inline constexpr std::uint8_t kLookItalic = 4;
inline constexpr std::uint8_t kLookUnderline = 8;
inline constexpr std::uint8_t kLookBlink = 16;
inline constexpr std::uint8_t kLookReverse = 32;

// TTextStyle is how a cell shows when a text chose its colours (Own) rather
// than the console's PC attribute: the default style is the terminal's own
// colours, with no looks.
struct TTextStyle {
  bool Own = false;  // false: the cell shows in its Attr
  TTextColour Foreground;
  TTextColour Background;
  std::uint8_t Looks = 0;
  bool operator==(const TTextStyle&) const = default;
};

// kTerminalColours is the style of text in the terminal's own default colours.
inline constexpr TTextStyle kTerminalColours{true, {}, {}, 0};

// The most marks (combining characters, joiners and what they join) a cell
// keeps after its character; a cluster's further ones are left out.
inline constexpr int kCellMarks = 7;

// How many columns a cell's character takes: a wide one (East Asian, emoji)
// takes its cell and the next, which then holds kWideRest.
inline constexpr std::uint8_t kWideRest = 0;
inline constexpr std::uint8_t kNarrow = 1;
inline constexpr std::uint8_t kWide = 2;

// TCell is one character cell: a character byte and an attribute byte, or a
// user-perceived character that no byte shows (Glyph and its Marks; Char is
// then '?'), shown in Attr or, when Style.Own, in Style. Width says how many
// columns it takes.
struct TCell {
  std::uint8_t Char = 32;
  std::uint8_t Attr = 0x07;
  char32_t Glyph = 0;  // 0: the cell shows Char
  TTextStyle Style = {};
  std::uint8_t Width = kNarrow;
  char32_t Marks[kCellMarks] = {};  // 0 ends them
  bool operator==(const TCell&) const = default;
};
