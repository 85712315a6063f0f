// UTF-8 reading and the guess of a file's encoding.
#include "lister/input/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "textbasics/codepage.h"

namespace {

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

// CountCharacters counts the characters above 127 of text and the bytes
// that start none. It stops once the bytes left, text's and the left that
// come after it, at one character above 127 for every two of them, could not
// make it UTF-8.
void CountCharacters(TEncodingGuess& guess, std::string_view text, std::size_t left) {
  for (std::size_t i = NextHighByte(text, 0); i < text.size(); i = NextHighByte(text, i)) {
    if (guess.Bad * kGoodPerBadByte > guess.Good + (text.size() - i + left) / 2) {
      guess.Settled = true;
      return;
    }
    const TDecoded d = DecodeUtf8At(text, i);
    if (d.Length == 0) ++guess.Bad;
    else ++guess.Good;
    i += std::max<std::size_t>(d.Length, 1);
  }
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

// AddToGuess holds back a character cut off at the part's end, and reads it
// with the bytes of the next part it needs.
void AddToGuess(TEncodingGuess& guess, std::string_view part, std::size_t left) {
  if (guess.Settled) return;
  if (guess.HeldLength > 0) {
    char joined[2 * kMaxUtf8Length] = {};
    const std::size_t held = guess.HeldLength;
    const std::size_t taken = std::min(part.size(), kMaxUtf8Length - 1);
    std::memcpy(joined, guess.Held, held);
    std::memcpy(joined + held, part.data(), taken);
    const std::string_view both(joined, held + taken);
    if (CutCharacterStart(both) == 0) {  // the part is too short to end it
      std::memcpy(guess.Held, joined, both.size());
      guess.HeldLength = both.size();
      return;
    }
    guess.HeldLength = 0;
    const TDecoded first = DecodeUtf8At(both, 0);
    if (first.Length == 0) {
      // Its first byte starts no character, nor does any held one after it
      // (they go on a character): the part is read from its start.
      CountCharacters(guess, both.substr(0, held), part.size() + left);
    } else {
      CountCharacters(guess, both.substr(0, first.Length), part.size() - (first.Length - held) + left);
      part.remove_prefix(first.Length - held);
    }
    if (guess.Settled) return;
  }
  const std::size_t whole = CutCharacterStart(part);
  CountCharacters(guess, part.substr(0, whole), part.size() - whole + left);
  std::memcpy(guess.Held, part.data() + whole, part.size() - whole);
  guess.HeldLength = part.size() - whole;
}

TEncoding EndGuess(const TEncodingGuess& guess, bool cut) {
  TEncodingGuess end = guess;
  if (!cut) CountCharacters(end, std::string_view(end.Held, end.HeldLength), 0);
  if (end.Settled) return TEncoding::Cp852;
  return end.Good > 0 && end.Bad * kGoodPerBadByte <= end.Good ? TEncoding::Utf8 : TEncoding::Cp852;
}

// GuessEncoding is the guess over a sample of one part.
TEncoding GuessEncoding(std::string_view sample, bool cut) {
  TEncodingGuess guess;
  AddToGuess(guess, sample, 0);
  return EndGuess(guess, cut);
}

std::string_view EncodingName(TEncoding e) { return e == TEncoding::Utf8 ? "UTF-8" : "852"; }
