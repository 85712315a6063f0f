#include "console/glyphs.h"

#include <array>

namespace {

// The stand-ins for bytes 0-31: the symbols a PC text screen shows for them.
constexpr char32_t kControlGlyphs[32] = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
};

constexpr char32_t kDeleteGlyph = 0x2302;  // byte 127
constexpr std::uint8_t kSoftHyphenByte = 240;  // some terminals draw it in no column

// A glyph in UTF-8: at most four bytes and their count.
struct TGlyph {
  char Bytes[4] = {};
  std::uint8_t Size = 0;
};

// MakeGlyphTable returns the UTF-8 glyph of every byte.
std::array<TGlyph, 256> MakeGlyphTable() {
  std::array<TGlyph, 256> table{};
  for (int b = 0; b < 256; ++b) {
    std::string utf8;
    AppendUtf8(utf8, ByteCodePoint(static_cast<std::uint8_t>(b)));
    table[b].Size = static_cast<std::uint8_t>(utf8.size());
    for (std::size_t i = 0; i < utf8.size() && i < sizeof table[b].Bytes; ++i) table[b].Bytes[i] = utf8[i];
  }
  return table;
}

// GlyphTable returns the glyphs of all bytes, made once.
const std::array<TGlyph, 256>& GlyphTable() {
  static const std::array<TGlyph, 256> table = MakeGlyphTable();
  return table;
}

}  // namespace

char32_t ByteCodePoint(std::uint8_t b) {
  if (b < 32) return kControlGlyphs[b];
  if (b == 127) return kDeleteGlyph;
  if (b == kSoftHyphenByte) return U'-';
  return Cp852CodePoint(b);
}

// ByteOfGlyph looks the glyph up in a table of all bytes' glyphs, made once.
int ByteOfGlyph(char32_t cp) {
  static const std::array<char32_t, 256> glyphs = [] {
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = ByteCodePoint(static_cast<std::uint8_t>(b));
    return table;
  }();
  if (cp < 127 && cp >= 32) return static_cast<int>(cp);
  for (int b = 0; b < 256; ++b) {
    if (glyphs[b] == cp) return b;
  }
  return -1;
}

std::string_view ByteGlyph(std::uint8_t b) {
  const TGlyph& g = GlyphTable()[b];
  return std::string_view(g.Bytes, g.Size);
}

std::uint8_t Cp852FromCodePoint(char32_t cp) {
  if (cp < 32 || cp == 127) return 0;
  return Cp852ByteOf(cp);
}

std::string BytesToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) out += ByteGlyph(b);
  return out;
}
