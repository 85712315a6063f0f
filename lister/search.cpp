// Case folding and pattern making for the search.
#include "lister/search.h"

#include <algorithm>
#include <array>

#include "textbasics/codepage.h"

namespace {

// MakeCp852Fold returns, for every byte, the byte of its small letter.
std::array<unsigned char, 256> MakeCp852Fold() {
  std::array<unsigned char, 256> fold{};
  for (int b = 0; b < 256; ++b) {
    fold[b] = static_cast<unsigned char>(b);
    if (b >= 'A' && b <= 'Z') fold[b] = static_cast<unsigned char>(b + ('a' - 'A'));
    if (b < 128) continue;
    const char32_t cp = Cp852CodePoint(static_cast<std::uint8_t>(b));
    const std::uint8_t small = LowerCodePoint(cp) == cp ? 0 : Cp852ByteOf(LowerCodePoint(cp));
    if (small != 0) fold[b] = small;
  }
  return fold;
}

// Cp852Fold returns the table, made once.
const std::array<unsigned char, 256>& Cp852Fold() {
  static const std::array<unsigned char, 256> fold = MakeCp852Fold();
  return fold;
}

// AsciiFold returns the table that makes A to Z small and keeps every other
// byte. In UTF-8 no letter beyond ASCII folds into ASCII, so for a pattern
// of ASCII bytes it finds what FoldUtf8 finds.
const std::array<unsigned char, 256>& AsciiFold() {
  static const std::array<unsigned char, 256> fold = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    return table;
  }();
  return fold;
}

// IsAscii returns true when every byte of s is below 128.
bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// LowerCodePoint works through the blocks where capitals and small letters
// lie side by side. U+0130 (capital I with dot) is left alone: its small
// letter is shorter in UTF-8.
char32_t LowerCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  const bool evenCapital = (cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
  if (evenCapital && cp % 2 == 0) return cp + 1;
  const bool oddCapital = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  if (oddCapital && cp % 2 == 1) return cp + 1;
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  return cp;
}

// FoldCp852 folds byte by byte through a table.
void FoldCp852(char* bytes, std::size_t n) {
  const auto& fold = Cp852Fold();
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(fold[static_cast<unsigned char>(bytes[i])]);
}

// FoldUtf8 writes a small letter over its capital: LowerCodePoint keeps the
// length of the UTF-8 form.
void FoldUtf8(char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      if (b >= 'A' && b <= 'Z') bytes[i] = static_cast<char>(b + ('a' - 'A'));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(std::string_view(bytes + i, n - i), cp);
    if (length == 0) {
      ++i;
      continue;
    }
    const char32_t small = LowerCodePoint(cp);
    if (small != cp) {
      std::string form;
      AppendUtf8(form, small);
      form.copy(bytes + i, length);
    }
    i += length;
  }
}

// FoldCase folds a copy of the text.
std::string FoldCase(std::string_view text, TEncoding encoding) {
  std::string out(text);
  (encoding == TEncoding::Utf8 ? FoldUtf8 : FoldCp852)(out.data(), out.size());
  return out;
}

// MakePattern turns the typed text into the file's encoding, then folds it
// when case does not count; a capital letter is one that folding changes.
TPattern MakePattern(std::string_view typed, TEncoding encoding, bool ignoreCase) {
  TPattern p;
  p.Bytes = encoding == TEncoding::Utf8 ? Cp852ToUtf8(typed) : std::string(typed);
  const std::string folded = FoldCase(p.Bytes, encoding);
  p.IgnoreCase = ignoreCase || folded == p.Bytes;
  if (!p.IgnoreCase) return p;
  p.Bytes = folded;
  if (encoding == TEncoding::Cp852) p.Fold.Table = Cp852Fold().data();
  else if (IsAscii(folded)) p.Fold.Table = AsciiFold().data();
  else p.Fold.Function = FoldUtf8;
  return p;
}

// PatternText folds only when it must.
std::string PatternText(std::string_view text, const TPattern& pattern) {
  std::string out(text);
  if (pattern.Fold.Function != nullptr) pattern.Fold.Function(out.data(), out.size());
  if (pattern.Fold.Table == nullptr) return out;
  for (char& c : out) c = static_cast<char>(pattern.Fold.Table[static_cast<unsigned char>(c)]);
  return out;
}

// MatchesAt folds only the bytes the pattern covers: a match starts a
// character, and a character's fold is its own.
bool MatchesAt(std::string_view text, std::size_t at, const TPattern& pattern) {
  if (at > text.size() || text.size() - at < pattern.Bytes.size()) return false;
  return PatternText(text.substr(at, pattern.Bytes.size()), pattern) == pattern.Bytes;
}
