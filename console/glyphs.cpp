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

// The Unicode characters of code page 852's bytes 128-255.
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 128-135
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 136-143
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 144-151
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // 160-167
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // 176-183
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 200-207
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // 208-215
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // 216-223
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // 224-231
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // 232-239
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // 240-247
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // 248-255
};

constexpr char32_t kDeleteGlyph = 0x2302;  // byte 127
constexpr char32_t kSoftHyphen = 0x00AD;   // byte 240: some terminals draw it in no column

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
    for (std::size_t i = 0; i < utf8.size(); ++i) table[b].Bytes[i] = utf8[i];
  }
  return table;
}

// GlyphTable returns the glyphs of all bytes, made once.
const std::array<TGlyph, 256>& GlyphTable() {
  static const std::array<TGlyph, 256> table = MakeGlyphTable();
  return table;
}

}  // namespace

// ByteCodePoint returns the Unicode character that shows byte b.
char32_t ByteCodePoint(std::uint8_t b) {
  if (b < 32) return kControlGlyphs[b];
  if (b == 127) return kDeleteGlyph;
  if (b < 128) return b;
  if (b == 240) return U'-';
  return kUpperHalf[b - 128];
}

// ByteGlyph returns the UTF-8 bytes that show byte b in one column.
std::string_view ByteGlyph(std::uint8_t b) {
  const TGlyph& g = GlyphTable()[b];
  return std::string_view(g.Bytes, g.Size);
}

// Cp852FromCodePoint returns the byte that stands for the Unicode character
// cp: cp itself for 32-126, the code page 852 byte for the letters of its
// upper half; 0 when there is none.
std::uint8_t Cp852FromCodePoint(char32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<std::uint8_t>(cp);
  if (cp == kSoftHyphen) return 240;
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == cp) return static_cast<std::uint8_t>(128 + i);
  }
  return 0;
}

// AppendUtf8 appends the UTF-8 form of cp to out.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// BytesToUtf8 returns the glyphs of every byte of bytes, in order.
std::string BytesToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) out += ByteGlyph(b);
  return out;
}
