// Case folding and pattern making for the search.
#include "lister/search/search.h"

#include <algorithm>
#include <array>

#include "lister/search/casefold.h"
#include "textbasics/codepage.h"

namespace {

// MakeCp852Fold returns, for every byte, the byte of the character it is
// matched as (itself where code page 852 lacks that character).
std::array<unsigned char, 256> MakeCp852Fold() {
  std::array<unsigned char, 256> fold{};
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = Cp852CodePoint(static_cast<std::uint8_t>(b));
    const char32_t folded = FoldCodePoint(cp);
    const std::uint8_t to = folded == cp ? 0 : Cp852ByteOf(folded);
    fold[b] = static_cast<unsigned char>(to != 0 ? to : b);
  }
  return fold;
}

// Cp852Fold returns the table, made once.
const std::array<unsigned char, 256>& Cp852Fold() {
  static const std::array<unsigned char, 256> fold = MakeCp852Fold();
  return fold;
}

// AsciiFold returns the table that makes A to Z small and keeps every other
// byte. In UTF-8 no character beyond ASCII folds into ASCII, so for a pattern
// of ASCII bytes it finds what FoldUtf8 finds.
const std::array<unsigned char, 256>& AsciiFold() {
  static const std::array<unsigned char, 256> fold = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    return table;
  }();
  return fold;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool HasCapital(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text.substr(i), cp);
    if (length > 0 && IsCapitalLetter(cp)) return true;
    i += std::max<std::size_t>(length, 1);
  }
  return false;
}

// CaseMatters returns true when the UTF-8 text holds a character that
// another character folds alike with.
bool CaseMatters(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(text.substr(i), cp);
    if (length > 0 && HasOtherCase(cp)) return true;
    i += std::max<std::size_t>(length, 1);
  }
  return false;
}

constexpr unsigned char kContinuationMark = 0x80;  // the top bits 10 of a UTF-8 continuation byte
constexpr unsigned char kContinuationBits = 0x3F;
constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};  // a lead byte's top bits, by length

// WriteUtf8 writes cp in length bytes at out (the length of its UTF-8 form).
void WriteUtf8(char* out, char32_t cp, std::size_t length) {
  for (std::size_t k = length - 1; k > 0; --k) {
    out[k] = static_cast<char>(kContinuationMark | (cp & kContinuationBits));
    cp >>= 6;
  }
  out[0] = static_cast<char>(kLeadMarks[length] | cp);
}

}  // namespace

void FoldCp852(char* bytes, std::size_t n) {
  const auto& fold = Cp852Fold();
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(fold[static_cast<unsigned char>(bytes[i])]);
}

// FoldUtf8 writes a character's fold over it: FoldCodePoint keeps the length
// of the UTF-8 form.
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
    const char32_t folded = FoldCodePoint(cp);
    if (folded != cp) WriteUtf8(bytes + i, folded, length);
    i += length;
  }
}

std::string FoldCase(std::string_view text, TEncoding encoding) {
  std::string out(text);
  (encoding == TEncoding::Utf8 ? FoldUtf8 : FoldCp852)(out.data(), out.size());
  return out;
}

// MakeSearchPattern turns the typed text into the file's encoding, then
// folds it when case does not count.
TPattern MakeSearchPattern(std::string_view typed, TEncoding encoding, bool ignoreCase) {
  TPattern p;
  if (encoding == TEncoding::Utf8) {
    p.Bytes = std::string(typed);
  } else if (!Utf8ToCp852(typed, p.Bytes)) {
    p.Bytes.clear();
    p.Lacking = true;
    return p;
  }
  p.IgnoreCase = ignoreCase || !HasCapital(typed);
  if (!p.IgnoreCase) return p;
  p.Bytes = FoldCase(p.Bytes, encoding);
  // A UTF-8 text of characters without case (digits, signs, Chinese, emoji)
  // is matched as it is, the quickest way.
  if (encoding == TEncoding::Cp852) p.Fold.Table = Cp852Fold().data();
  else if (!CaseMatters(p.Bytes)) return p;
  else if (IsAscii(p.Bytes)) p.Fold.Table = AsciiFold().data();
  else p.Fold.Function = FoldUtf8;
  return p;
}

TPattern MakePattern(std::string_view typed, TEncoding encoding, bool ignoreCase) {
  return MakeSearchPattern(Cp852ToUtf8(typed), encoding, ignoreCase);
}

std::string ShownSearchText(std::string_view typed) {
  std::string shown;
  for (std::size_t i = 0; i < typed.size();) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(typed.substr(i), cp);
    std::uint8_t b = kPlaceholderByte;
    if (length > 0 && (cp == 0 || Cp852ByteOf(cp) != 0)) b = Cp852ByteOf(cp);
    shown.push_back(static_cast<char>(b));
    i += std::max<std::size_t>(length, 1);
  }
  return shown;
}

// DropLastCharacter looks for a whole character at the text's end, longest first.
void DropLastCharacter(std::string& typed) {
  constexpr std::size_t kLongest = 4;
  for (std::size_t length = std::min(kLongest, typed.size()); length > 1; --length) {
    char32_t cp = 0;
    if (DecodeUtf8(std::string_view(typed).substr(typed.size() - length), cp) == length) {
      typed.resize(typed.size() - length);
      return;
    }
  }
  if (!typed.empty()) typed.pop_back();
}

std::size_t CharacterCount(std::string_view typed) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < typed.size(); ++count) {
    char32_t cp = 0;
    i += std::max<std::size_t>(DecodeUtf8(typed.substr(i), cp), 1);
  }
  return count;
}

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
  if (pattern.Bytes.empty() || at > text.size() || text.size() - at < pattern.Bytes.size()) return false;
  return PatternText(text.substr(at, pattern.Bytes.size()), pattern) == pattern.Bytes;
}
