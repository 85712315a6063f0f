// The search for the bytes that end a line of text: LF, CR and 26, which ends
// the data. It is the inner loop of every line read, so it has a version for
// the processor's vector unit where there is one.
#pragma once

// IsLineBreakByte returns true for LF, CR and 26.
constexpr bool IsLineBreakByte(unsigned char c) { return c == 10 || c == 13 || c == 26; }

// FindLineBreak returns the index of the first LF, CR or 26 among bytes[from]
// to bytes[end - 1], or end when there is none. Nothing outside that range is read.
int FindLineBreak(const unsigned char* bytes, int from, int end);
