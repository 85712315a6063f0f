// Glyphs: how each byte of the screen shows on a UTF-8 terminal, and which
// byte a typed Unicode character stands for. Bytes 128-255 are code page 852
// letters; bytes 0-31 and 127 show as visible stand-ins, never as controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textbasics/codepage.h"

// ByteGlyph returns the UTF-8 bytes that show byte b in one column.
std::string_view ByteGlyph(std::uint8_t b);

// ByteCodePoint returns the Unicode character that shows byte b.
char32_t ByteCodePoint(std::uint8_t b);

// ByteOfGlyph returns the byte that ByteCodePoint shows as cp, or -1 when none does.
int ByteOfGlyph(char32_t cp);

// Cp852FromCodePoint returns the byte that stands for the Unicode character
// cp: cp itself for 32-126, the code page 852 byte for the letters of its
// upper half; 0 when there is none.
std::uint8_t Cp852FromCodePoint(char32_t cp);

// BytesToUtf8 returns the glyphs of every byte of bytes, in order.
std::string BytesToUtf8(std::string_view bytes);
