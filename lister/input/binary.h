// Telling a file that may not be text, as less does, so that the lister can
// ask before it shows one.
#pragma once

#include <cstddef>
#include <string_view>

// The bytes at a file's start that are looked at, and how many control bytes
// among them a text may hold.
inline constexpr std::size_t kBinaryProbeBytes = 512;
inline constexpr std::size_t kMaxTextControlBytes = 5;

// LooksBinary returns true when the first kBinaryProbeBytes of start hold a
// NUL byte, or more than kMaxTextControlBytes control bytes that texts do not
// hold: all of 1-31 and 127 but backspace, tab, line feed, form feed, carriage
// return, Ctrl+Z (26, the end of a DOS text) and escape (27, colour escapes).
// Bytes above 127 are letters of code page 852 or parts of UTF-8 characters,
// never counted.
bool LooksBinary(std::string_view start);
