// String primitives: lengths, end characters and cuts of byte strings.
// A string is a std::string holding any byte, 0 included; positions count from 1.
// The programs use none of them: they belong to the reference model the
// conversion is checked against (library conversion_reference, tests only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// TextLength returns the number of bytes in s (0 for the empty string).
std::int32_t TextLength(std::string_view s);

// FirstChar returns the byte at position 1; 0 for the empty string (no caller passes one).
unsigned char FirstChar(std::string_view s);

// LastChar returns the byte at the last position; 0 for the empty string.
unsigned char LastChar(std::string_view s);

// DropFirstChar returns s without its first byte (empty for lengths 0 and 1).
std::string DropFirstChar(std::string_view s);

// DropLastChar returns s without its last byte (empty for lengths 0 and 1).
std::string DropLastChar(std::string_view s);

// LeftChars returns the first n bytes of s, n clamped to 0..length.
std::string LeftChars(std::string_view s, std::int32_t n);

// SubText returns at most c bytes of s from position p: a start before 1 counts
// as 1, c is cut to the bytes left, and a count below 1 gives the empty string.
std::string SubText(std::string_view s, std::int32_t p, std::int32_t c);
