// String primitives on byte strings.
#include "textbasics/strings.h"

#include <algorithm>

// TextLength returns the number of bytes in s.
std::int32_t TextLength(std::string_view s) {
  return static_cast<std::int32_t>(s.size());
}

// FirstChar returns the byte at position 1, or 0 for the empty string.
unsigned char FirstChar(std::string_view s) {
  return s.empty() ? 0 : static_cast<unsigned char>(s.front());
}

// LastChar returns the byte at the last position, or 0 for the empty string.
unsigned char LastChar(std::string_view s) {
  return s.empty() ? 0 : static_cast<unsigned char>(s.back());
}

// SubText returns at most c bytes of s from position p; a start before 1 counts
// as 1, c is cut to the bytes left, and a count below 1 gives the empty string.
std::string SubText(std::string_view s, std::int32_t p, std::int32_t c) {
  const std::int64_t length = static_cast<std::int64_t>(s.size());
  const std::int64_t start = std::max<std::int64_t>(p, 1);
  const std::int64_t count = std::min<std::int64_t>(c, length - start + 1);
  if (count < 1) return {};
  return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

// DropFirstChar returns s without its first byte.
std::string DropFirstChar(std::string_view s) {
  return SubText(s, 2, TextLength(s) - 1);
}

// DropLastChar returns s without its last byte.
std::string DropLastChar(std::string_view s) {
  return SubText(s, 1, TextLength(s) - 1);
}

std::string LeftChars(std::string_view s, std::int32_t n) {
  return SubText(s, 1, n);
}
