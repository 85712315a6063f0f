// Characters and their glyphs.
#include "lister/pagetext.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/glyphs.h"
#include "lister/source.h"
#include "lister/texts.h"

namespace {

// The characters that do not take exactly one column, as sorted ranges: first
// the ones drawn in no column, then the wide ones, merged in order.
constexpr std::array<std::pair<char32_t, char32_t>, 56> kNotOneColumn = {{
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0E31, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1100, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x206F}, {0x20D0, 0x20FF}, {0x231A, 0x231B}, {0x2329, 0x232A},
    {0x23E9, 0x23EC}, {0x23F0, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653},
    {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274E}, {0x2753, 0x2757},
    {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B55},
    {0x2E80, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE00, 0xFE6F},
    {0xFEFF, 0xFEFF}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x1B2FF}, {0x1F000, 0x1FAFF},
    {0x20000, 0xE0FFF},
}};
// OneColumn searches this table by halving, so its order must hold: the build stops when a range
// lies wholly below the one before it.
static_assert(std::is_sorted(kNotOneColumn.begin(), kNotOneColumn.end(),
                             [](const auto& a, const auto& b) { return a.second < b.first; }));

constexpr char32_t kSoftHyphen = 0xAD;  // drawn in no column by some terminals
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

// Utf8Glyph returns the glyph of a valid UTF-8 character.
char32_t Utf8Glyph(char32_t cp) {
  // Control characters take the same glyph as the equal byte in code page 852, so a tab looks
  // alike in both encodings.
  if (cp < 32 || cp == 127) return ByteCodePoint(static_cast<std::uint8_t>(cp));
  if (cp >= kFirstC1 && cp <= kLastC1) return kReplacementGlyph;
  // This must come before the table lookup: 0xAD is in none of the ranges, so OneColumn would let
  // it through unchanged.
  if (cp == kSoftHyphen) return U'-';
  return OneColumn(cp) ? cp : kReplacementGlyph;
}

}  // namespace

// OneColumn looks cp up in the sorted ranges.
bool OneColumn(char32_t cp) {
  // Finds the first range that ends at or after cp; cp is inside unless it lies below the start.
  // 0x0301 lands on 0x0300 to 0x036F and gives false; 'A' lands on the same range, lies below it
  // and gives true.
  const auto it = std::lower_bound(kNotOneColumn.begin(), kNotOneColumn.end(), cp,
                                   [](const auto& range, char32_t c) { return range.second < c; });
  return it == kNotOneColumn.end() || cp < it->first;
}

// ShownCharacterAt reads one byte in code page 852, one character in UTF-8.
TShownCharacter ShownCharacterAt(std::string_view text, std::size_t i, TEncoding encoding) {
  // Needs i below text.size().
  const auto b = static_cast<std::uint8_t>(text[i]);
  if (encoding == TEncoding::Cp852 || b < 0x80) {
    if (encoding == TEncoding::Utf8) return {Utf8Glyph(b), 1};
    return {ByteCodePoint(b), 1};
  }
  const TDecoded d = DecodeUtf8At(text, i);
  // The length of 1 moves the caller past this byte alone, so decoding is tried again at the next
  // one.
  if (d.Length == 0) return {ByteCodePoint(b), 1, true};
  return {Utf8Glyph(d.CodePoint), d.Length};
}

// A stray's Glyph is not used, only first: 0xE1 splits into 14 and 1 and gives "<E1>".
std::size_t AppendShown(std::u32string& glyphs, const TShownCharacter& c, unsigned char first) {
  if (!c.Stray) {
    glyphs.push_back(c.Glyph);
    return 1;
  }
  constexpr std::u32string_view kHexDigits = U"0123456789ABCDEF";
  glyphs.push_back(U'<');
  glyphs.push_back(kHexDigits[first >> 4]);
  glyphs.push_back(kHexDigits[first & 0xF]);
  glyphs.push_back(U'>');
  return kStrayColumns;
}

// Steps by bytes but grows by glyphs: a valid two-byte character adds one glyph, a stray byte
// four.
std::u32string TextGlyphs(std::string_view text, TEncoding encoding) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const TShownCharacter c = ShownCharacterAt(text, i, encoding);
    AppendShown(out, c, static_cast<unsigned char>(text[i]));
    i += c.Length;
  }
  return out;
}

std::u32string NameGlyphs(std::string_view name) {
  if (name == kStandardInputName) return TextGlyphs(kTextStandardInput, TEncoding::Cp852);
  // A name that is not valid UTF-8 is read byte by byte, so none of it shows as a hexadecimal
  // stray.
  return TextGlyphs(name, IsUtf8(name) ? TEncoding::Utf8 : TEncoding::Cp852);
}
