// The two encodings a listed file is read in -- code page 852 (one byte, one
// character) and UTF-8 -- and reading UTF-8 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TEncoding : std::uint8_t { Cp852, Utf8 };

// TDecoded is one character read from UTF-8: its code point and its length in
// bytes; length 0 for a byte that starts no valid character.
struct TDecoded {
  char32_t CodePoint;
  std::size_t Length;
};

// kMaxUtf8Length is the length of the longest UTF-8 character.
inline constexpr std::size_t kMaxUtf8Length = 4;

// DecodeUtf8At reads the character at position i of s (strict: no overlong
// forms, no surrogates, nothing above U+10FFFF).
TDecoded DecodeUtf8At(std::string_view s, std::size_t i);

// IsUtf8 returns true when every byte of s belongs to a valid character.
bool IsUtf8(std::string_view s);

// kGoodPerBadByte is how many valid UTF-8 characters above 127 a text read as
// UTF-8 holds at least for each byte that starts no valid character.
inline constexpr std::size_t kGoodPerBadByte = 8;

// GuessEncoding returns UTF-8 when sample holds a UTF-8 character above 127
// and at most one byte that starts no valid character for every
// kGoodPerBadByte such characters, code page 852 otherwise. When cut is true
// the sample is the start of a longer text, and a character cut off at its
// end counts as valid.
TEncoding GuessEncoding(std::string_view sample, bool cut);

// TEncodingGuess is GuessEncoding over a sample given in parts, one after
// the other, so that no part needs to be held with the others.
struct TEncodingGuess {
  std::size_t Good = 0;  // characters above 127
  std::size_t Bad = 0;   // bytes that start no valid character
  bool Settled = false;  // the bytes still to come cannot make it UTF-8
  char Held[kMaxUtf8Length - 1] = {};  // the start of a character that the last part cut off
  std::size_t HeldLength = 0;
};

// AddToGuess counts the sample's next part; at most left bytes of the sample
// come after it.
void AddToGuess(TEncodingGuess& guess, std::string_view part, std::size_t left);

// EndGuess returns what GuessEncoding returns for the whole sample given.
TEncoding EndGuess(const TEncodingGuess& guess, bool cut);

// EncodingName returns "852" or "UTF-8".
std::string_view EncodingName(TEncoding e);
