// A character cell of the screen, shared by the console model, its backends
// and the terminal frame encoding.
#pragma once

#include <cstdint>

// TCell is one character cell: a character byte and an attribute byte, or a
// character that no byte shows (Glyph, one column wide; Char is then '?').
struct TCell {
  std::uint8_t Char = 32;
  std::uint8_t Attr = 0x07;
  char32_t Glyph = 0;  // 0: the cell shows Char
  bool operator==(const TCell&) const = default;
};
