// Code page 852 against Unicode.
#include "textbasics/codepage.h"

namespace {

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

// Under this mask a continuation byte, whose top two bits are 10, leaves exactly 0x80; 0x91
// passes, while 'a' (0x61) leaves 0x40.
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;

// TUtf8Form is one length of UTF-8 character: its lead byte's range, the bits
// the lead carries, and the smallest character that needs this length.
struct TUtf8Form {
  unsigned char LeadLow, LeadHigh, LeadBits;
  std::size_t Length;
  char32_t Smallest;
};

// The ranges don't overlap, so at most one form fits a lead byte. They let in leads such as 0xC1
// that can only begin overlong forms; DecodeUtf8 turns those down by Smallest.
constexpr TUtf8Form kUtf8Forms[] = {
    {0xC0, 0xDF, 0x1F, 2, 0x80}, {0xE0, 0xEF, 0x0F, 3, 0x800}, {0xF0, 0xF4, 0x07, 4, 0x10000}};

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

}  // namespace

char32_t Cp852CodePoint(std::uint8_t b) { return b < 128 ? b : kUpperHalf[b - 128]; }

// Searches the table from its start, so a character the code page lacks costs all 128 comparisons.
// The result 0 also stands for cp 0 itself, and a caller has to tell the two apart.
std::uint8_t Cp852ByteOf(char32_t cp) {
  if (cp < 128) return static_cast<std::uint8_t>(cp);
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == cp) return static_cast<std::uint8_t>(128 + i);
  }
  return 0;
}

// Each branch puts the top bits in the lead byte and six bits in each byte after it. U+0151 takes
// two: 0xC0 | 5 gives 0xC5, and 0x80 | 0x11 gives 0x91. cp is not checked here, so it must already
// be a valid character.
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

std::size_t Utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  for (const TUtf8Form& form : kUtf8Forms) {
    if (lead >= form.LeadLow && lead <= form.LeadHigh) return form.Length;
  }
  return 0;
}

// cp is written only on success; a return of 0 leaves it as it was.
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  for (const TUtf8Form& form : kUtf8Forms) {
    if (lead < form.LeadLow || lead > form.LeadHigh) continue;
    // Must come before the loop, which reads s up to form.Length.
    if (s.size() < form.Length) return 0;
    char32_t value = lead & form.LeadBits;
    for (std::size_t i = 1; i < form.Length; ++i) {
      const auto b = static_cast<unsigned char>(s[i]);
      if ((b & kContinuationMask) != kContinuationBits) return 0;
      // For E2 96 91 the value grows from 2 to 0x96 to 0x2591.
      value = (value << 6) | (b & 0x3F);
    }
    // The bit patterns alone admit values that are not well formed: C1 81 gives 0x41, below the
    // 0x80 that two bytes need; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (value < form.Smallest || value > kLastCodePoint || (value >= kSurrogateFirst && value <= kSurrogateLast)) {
      return 0;
    }
    cp = value;
    return form.Length;
  }
  return 0;
}

std::string Cp852ToUtf8(std::string_view name) {
  std::string out;
  // A lower bound: bytes from 128 up become two or three bytes each, and out then grows as needed.
  out.reserve(name.size());
  for (const char c : name) AppendUtf8(out, Cp852CodePoint(static_cast<std::uint8_t>(c)));
  return out;
}

// out is cleared before name is read, so name must not view out's own text.
bool Utf8ToCp852(std::string_view name, std::string& out) {
  out.clear();
  while (!name.empty()) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(name, cp);
    if (length == 0) return false;
    const std::uint8_t b = Cp852ByteOf(cp);
    // A 0 byte in name is a real character and is kept; 0 for any other cp means the code page has
    // no byte for it.
    if (b == 0 && cp != 0) return false;
    out.push_back(static_cast<char>(b));
    name.remove_prefix(length);
  }
  return true;
}

std::u16string Cp852ToUtf16(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  // The cast loses nothing, since every character in the table is below 0x10000 and needs no
  // surrogate pair.
  for (const char c : name) out.push_back(static_cast<char16_t>(Cp852CodePoint(static_cast<std::uint8_t>(c))));
  return out;
}
