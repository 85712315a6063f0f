// Characters and their glyphs.
#include "lister/view/pagetext.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/charwidth.h"
#include "console/glyphs.h"
#include "lister/input/source.h"
#include "lister/view/texts.h"

namespace {

constexpr char32_t kSoftHyphen = 0xAD;  // drawn in no column by some terminals
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

constexpr char32_t kMarkBase = U' ';  // what a mark that joins no character stands on
constexpr std::size_t kWide = 2;

// Utf8Glyph returns the glyph of a valid UTF-8 character that starts a
// cluster: controls as visible glyphs, format characters (which would act
// unseen) as U+FFFD.
char32_t Utf8Glyph(char32_t cp) {
  if (cp < 32 || cp == 127) return ByteCodePoint(static_cast<std::uint8_t>(cp));
  if (cp >= kFirstC1 && cp <= kLastC1) return kReplacementGlyph;
  if (cp == kSoftHyphen) return U'-';
  return cp;
}

// Utf8Character reads the cluster whose first character, cp, is length
// bytes at i: the characters that join it follow.
TShownCharacter Utf8Character(std::string_view text, std::size_t i, char32_t cp, std::size_t length) {
  TShownCharacter c{Utf8Glyph(cp), length};
  if (c.Glyph != cp) return c;
  const bool mark = CharColumns(cp) == 0;
  if (mark && !JoinsCluster(0, cp, 0)) return {kReplacementGlyph, length};
  std::size_t end = i + length;
  char32_t prev = cp;
  int regional = 1;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
    const TDecoded next = DecodeUtf8At(text, end);
    if (next.Length == 0 || !JoinsCluster(prev, next.CodePoint, regional)) break;
    prev = next.CodePoint;
    ++regional;
    end += next.Length;
  }
  c.Length = end - i;
  if (mark) {
    // Shown on a blank of its own, the mark is one of the marks.
    c.Glyph = kMarkBase;
    c.BaseLength = 0;
    return c;
  }
  std::u32string cluster(1, cp);
  if (c.Length > length) cluster += ShownMarks(text, i, c);
  c.Columns = static_cast<std::size_t>(ClusterColumns(cluster));
  return c;
}

}  // namespace

// ShownCharacterAt reads one byte in code page 852, one cluster in UTF-8.
TShownCharacter ShownCharacterAt(std::string_view text, std::size_t i, TEncoding encoding) {
  const auto b = static_cast<std::uint8_t>(text[i]);
  if (encoding == TEncoding::Cp852 || b < 0x80) {
    if (encoding == TEncoding::Utf8) {
      // An ASCII letter may carry marks after it (e and U+0301).
      if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 && b >= 32 && b != 127) {
        return Utf8Character(text, i, b, 1);
      }
      return {Utf8Glyph(b), 1};
    }
    return {ByteCodePoint(b), 1};
  }
  const TDecoded d = DecodeUtf8At(text, i);
  if (d.Length == 0) return {ByteCodePoint(b), 1, true};
  return Utf8Character(text, i, d.CodePoint, d.Length);
}

std::u32string ShownMarks(std::string_view text, std::size_t i, const TShownCharacter& c) {
  std::u32string marks;
  for (std::size_t at = i + c.BaseLength; at < i + c.Length;) {
    const TDecoded d = DecodeUtf8At(text, at);
    marks.push_back(d.CodePoint);
    at += d.Length;
  }
  return marks;
}

std::size_t AppendShown(std::u32string& glyphs, const TShownCharacter& c, unsigned char first) {
  if (!c.Stray) {
    glyphs.push_back(c.Glyph);
    if (c.Columns < kWide) return 1;
    glyphs.push_back(kWideRestGlyph);
    return kWide;
  }
  constexpr std::u32string_view kHexDigits = U"0123456789ABCDEF";
  glyphs.push_back(U'<');
  glyphs.push_back(kHexDigits[first >> 4]);
  glyphs.push_back(kHexDigits[first & 0xF]);
  glyphs.push_back(U'>');
  return kStrayColumns;
}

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
  return TextGlyphs(name, IsUtf8(name) ? TEncoding::Utf8 : TEncoding::Cp852);
}
