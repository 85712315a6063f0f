// UTF-8 reading and the guess of a file's encoding.
#include "lister/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "textbasics/codepage.h"

namespace {

constexpr std::size_t kMaxUtf8Length = 4;

// CutCharacterStart returns where a character cut off by the end of s begins,
// or s.size() when s does not end inside one.
std::size_t CutCharacterStart(std::string_view s) {
  const std::size_t look = std::min(s.size(), kMaxUtf8Length - 1);
  for (std::size_t back = 1; back <= look; ++back) {
    const auto b = static_cast<unsigned char>(s[s.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
    return length > back ? s.size() - back : s.size();
  }
  return s.size();
}

// NextHighByte returns the position of the first byte above 127 at or after
// i, or s.size() when there is none; it passes eight bytes of ASCII at a time.
std::size_t NextHighByte(std::string_view s, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  for (; i + sizeof(std::uint64_t) <= s.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

// DecodeUtf8At leaves the reading to the code page's UTF-8 decoder.
TDecoded DecodeUtf8At(std::string_view s, std::size_t i) {
  char32_t cp = 0;
  const std::size_t length = DecodeUtf8(s.substr(i), cp);
  return {length == 0 ? 0 : cp, length};
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const TDecoded d = DecodeUtf8At(s, i);
    if (d.Length == 0) return false;
    i += d.Length;
  }
  return true;
}

// GuessEncoding leaves out a cut last character, then counts the characters
// above 127 and the bytes that start none. It stops once the bytes left, at
// one character above 127 for every two of them, could not make it UTF-8.
TEncoding GuessEncoding(std::string_view sample, bool cut) {
  if (cut) sample = sample.substr(0, CutCharacterStart(sample));
  std::size_t good = 0;
  std::size_t bad = 0;
  for (std::size_t i = NextHighByte(sample, 0); i < sample.size(); i = NextHighByte(sample, i)) {
    if (bad * kGoodPerBadByte > good + (sample.size() - i) / 2) return TEncoding::Cp852;
    const TDecoded d = DecodeUtf8At(sample, i);
    if (d.Length == 0) ++bad;
    else ++good;
    i += std::max<std::size_t>(d.Length, 1);
  }
  return good > 0 && bad * kGoodPerBadByte <= good ? TEncoding::Utf8 : TEncoding::Cp852;
}

std::string_view EncodingName(TEncoding e) { return e == TEncoding::Utf8 ? "UTF-8" : "852"; }
