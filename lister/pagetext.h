// How the bytes of a page show on screen: one character per column, read as
// code page 852 or as UTF-8; a tab reaches the next multiple of kTabWidth
// columns; control characters and characters that would not take exactly
// one column show as visible glyphs, never as what they are, and in UTF-8 a
// byte that starts no character as its value in hexadecimal, "<E1>", as
// less shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lister/encoding.h"

inline constexpr std::size_t kTabWidth = 8;
inline constexpr char32_t kReplacementGlyph = 0xFFFD;

// TShownCharacter is the character at one place of a text: the glyph that
// shows it and its length in bytes.
struct TShownCharacter {
  char32_t Glyph;
  std::size_t Length;
  bool Stray = false;  // a byte that starts no UTF-8 character: shown as "<E1>", kStrayColumns wide
};

inline constexpr std::size_t kStrayColumns = 4;

// AppendShown appends the glyphs of character c, which starts with byte
// first, to glyphs; returns how many it appended.
std::size_t AppendShown(std::u32string& glyphs, const TShownCharacter& c, unsigned char first);

// OneColumn returns false for a character that terminals draw in no column
// (combining marks, joiners, format characters) or in two (wide East Asian
// characters and emoji).
bool OneColumn(char32_t cp);

// ShownCharacterAt returns the character that starts at byte i of text. In
// UTF-8 a byte that starts no valid character is one character, Stray; a C1
// control or a character that does not take one column shows as U+FFFD.
TShownCharacter ShownCharacterAt(std::string_view text, std::size_t i, TEncoding encoding);

// TextGlyphs returns the glyphs of every character of text (a tab as its glyph).
std::u32string TextGlyphs(std::string_view text, TEncoding encoding);

// NameGlyphs returns the glyphs of a file name: UTF-8 when it is valid UTF-8,
// code page 852 bytes otherwise; standard input's name is "(szabványos bemenet)".
std::u32string NameGlyphs(std::string_view name);
