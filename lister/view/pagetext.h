// How the bytes of a page show on screen, read as code page 852 or as UTF-8:
// a character in its true columns (a wide one in 2, a combining mark in the
// column of the character it joins); a tab reaches the next multiple of
// kTabWidth columns; control and format characters show as visible glyphs,
// never as what they are, and in UTF-8 a byte that starts no character as
// its value in hexadecimal, "<E1>", as less shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lister/input/encoding.h"

inline constexpr std::size_t kTabWidth = 8;
inline constexpr char32_t kReplacementGlyph = 0xFFFD;

// TShownCharacter is the user-perceived character at one place of a text:
// the glyph that shows its first character, its length in bytes (its marks
// after the first BaseLength), and the columns it takes.
struct TShownCharacter {
  char32_t Glyph;
  std::size_t Length;
  bool Stray = false;  // a byte that starts no UTF-8 character: shown as "<E1>", kStrayColumns wide
  std::size_t BaseLength = Length;
  std::size_t Columns = 1;
};

inline constexpr std::size_t kStrayColumns = 4;

// kWideRestGlyph stands in a row's glyphs for the second column of a wide
// character; it is no character.
inline constexpr char32_t kWideRestGlyph = 0x110000;

// AppendShown appends the glyphs of character c, which starts with byte
// first, to glyphs (a wide one and kWideRestGlyph); returns how many it appended.
std::size_t AppendShown(std::u32string& glyphs, const TShownCharacter& c, unsigned char first);

// ShownCharacterAt returns the user-perceived character that starts at byte
// i of text. In UTF-8 a byte that starts no valid character is one
// character, Stray; a C1 control, and a format character that joins no
// character before it, shows as U+FFFD; a mark that joins none as itself on
// a blank.
TShownCharacter ShownCharacterAt(std::string_view text, std::size_t i, TEncoding encoding);

// ShownMarks returns the marks of the character c at byte i of text (UTF-8):
// the characters after its first.
std::u32string ShownMarks(std::string_view text, std::size_t i, const TShownCharacter& c);

// TextGlyphs returns the glyphs of every character of text (a tab as its glyph).
std::u32string TextGlyphs(std::string_view text, TEncoding encoding);

// NameGlyphs returns the glyphs of a file name: UTF-8 when it is valid UTF-8,
// code page 852 bytes otherwise; standard input's name is "(szabványos bemenet)".
std::u32string NameGlyphs(std::string_view name);
