// Code page 852, the character set of the program's texts and names, against
// Unicode: the character of each byte, and names turned into UTF-8 or UTF-16
// and back where they meet the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The byte shown for what code page 852 cannot show: a character it lacks, or
// a byte that starts no character of the system's names. It is the black
// square, U+25A0.
inline constexpr std::uint8_t kPlaceholderByte = 0xFE;

// Cp852CodePoint returns the Unicode character of byte b: b itself below 128,
// the code page 852 character above.
char32_t Cp852CodePoint(std::uint8_t b);

// Cp852ByteOf returns the byte of the Unicode character cp (1 to 127 stand for
// themselves), or 0 when code page 852 has none.
std::uint8_t Cp852ByteOf(char32_t cp);

// AppendUtf8 appends the UTF-8 form of cp to out.
void AppendUtf8(std::string& out, char32_t cp);

// Utf8Length returns how many bytes a UTF-8 character with this first byte
// has, or 0 when no character starts with it.
std::size_t Utf8Length(std::uint8_t lead);

// DecodeUtf8 returns the length of the well-formed UTF-8 character at the start
// of s and its character in cp; 0 when s starts with no whole, shortest-form
// character (an overlong form, a surrogate, a stray or missing continuation).
std::size_t DecodeUtf8(std::string_view s, char32_t& cp);

// Cp852ToUtf8 returns name in UTF-8.
std::string Cp852ToUtf8(std::string_view name);

// Utf8ToCp852 sets out to the code page 852 form of the UTF-8 name; returns
// false, with out unspecified, when name is not well-formed UTF-8 or holds a
// character that code page 852 lacks.
bool Utf8ToCp852(std::string_view name, std::string& out);

// Cp852ToUtf16 returns name in UTF-16 (every byte is one 16-bit unit).
std::u16string Cp852ToUtf16(std::string_view name);
