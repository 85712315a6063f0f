// String primitives on byte strings.
#include "textbasics/strings.h"

#include <algorithm>

std::int32_t TextLength(std::string_view s) {
  return static_cast<std::int32_t>(s.size());
}

unsigned char FirstChar(std::string_view s) {
  return s.empty() ? 0 : static_cast<unsigned char>(s.front());
}

unsigned char LastChar(std::string_view s) {
  return s.empty() ? 0 : static_cast<unsigned char>(s.back());
}

std::string SubText(std::string_view s, std::int32_t p, std::int32_t c) {
  const std::int64_t length = static_cast<std::int64_t>(s.size());
  const std::int64_t start = std::max<std::int64_t>(p, 1);
  const std::int64_t count = std::min<std::int64_t>(c, length - start + 1);
  // This must come before substr, which throws when the start lies past the end. For "abcdef" from
  // 7, 6 - 7 + 1 leaves 0 bytes, so the result is empty; from 5 with c = 100, the count becomes 2.
  if (count < 1) return {};
  return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string DropFirstChar(std::string_view s) {
  // An empty s asks for -1 bytes, which SubText turns into an empty string.
  return SubText(s, 2, TextLength(s) - 1);
}

std::string DropLastChar(std::string_view s) {
  return SubText(s, 1, TextLength(s) - 1);
}

std::string LeftChars(std::string_view s, std::int32_t n) {
  return SubText(s, 1, n);
}
