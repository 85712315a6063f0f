// Reading SGR sequences.
#include "lister/view/sgrtext.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kIntroducerBytes = 2;  // ESC [
constexpr std::uint32_t kTooLarge = 1u << 20;  // any number from here on is out of every range

// The SGR numbers read.
constexpr std::uint32_t kReset = 0;
constexpr std::uint32_t kBold = 1;
constexpr std::uint32_t kDim = 2;
constexpr std::uint32_t kItalic = 3;
constexpr std::uint32_t kUnderline = 4;
constexpr std::uint32_t kSlowBlink = 5;
constexpr std::uint32_t kFastBlink = 6;
constexpr std::uint32_t kReverse = 7;
constexpr std::uint32_t kNormalWeight = 22;
constexpr std::uint32_t kNoItalic = 23;
constexpr std::uint32_t kNoUnderline = 24;
constexpr std::uint32_t kNoBlink = 25;
constexpr std::uint32_t kNoReverse = 27;
constexpr std::uint32_t kForeground = 30;  // 30-37; the background's numbers are 10 more
constexpr std::uint32_t kBackgroundStep = 10;
constexpr std::uint32_t kExtended = 38;
constexpr std::uint32_t kDefaultColour = 39;
constexpr std::uint32_t kBrightForeground = 90;  // 90-97; the background's 100-107
constexpr std::uint32_t kBasicColours = 8;
constexpr std::uint32_t kIndexedForm = 5;
constexpr std::uint32_t kRgbForm = 2;
constexpr std::uint32_t kMaxByte = 255;

// Numbers returns the numbers between "ESC [" and "m" (an empty one is 0).
std::vector<std::uint32_t> Numbers(std::string_view sequence) {
  std::vector<std::uint32_t> numbers(1, 0);
  for (const char c : sequence.substr(kIntroducerBytes, sequence.size() - kIntroducerBytes - 1)) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (numbers.back() < kTooLarge) {
      numbers.back() = numbers.back() * 10 + static_cast<std::uint32_t>(c - '0');
    }
  }
  return numbers;
}

// ReadExtendedColour reads "5;N" or "2;R;G;B" from numbers at i into colour,
// moving i past them; false when they are missing or out of range.
bool ReadExtendedColour(const std::vector<std::uint32_t>& numbers, std::size_t& i, TTextColour& colour) {
  if (i >= numbers.size()) return false;
  const std::uint32_t form = numbers[i++];
  if (form == kIndexedForm && i < numbers.size() && numbers[i] <= kMaxByte) {
    colour = {TColourKind::Indexed, numbers[i++]};
    return true;
  }
  if (form != kRgbForm || i + 3 > numbers.size()) return false;
  std::uint32_t rgb = 0;
  for (int k = 0; k < 3; ++k) {
    if (numbers[i] > kMaxByte) return false;
    rgb = (rgb << 8) | numbers[i++];
  }
  colour = {TColourKind::Rgb, rgb};
  return true;
}

// SetLook sets or clears the looks in mask.
void SetLook(TTextStyle& style, std::uint8_t mask, bool on) {
  style.Looks = static_cast<std::uint8_t>(on ? style.Looks | mask : style.Looks & ~mask);
}

// ApplyColour handles the numbers of one colour, foreground or (base 40) background.
bool ApplyColour(const std::vector<std::uint32_t>& numbers, std::size_t& i, std::uint32_t n, std::uint32_t base,
                 TTextColour& colour) {
  const std::uint32_t bright = kBrightForeground + (base - kForeground);
  if (n >= base && n < base + kBasicColours) colour = {TColourKind::Indexed, n - base};
  else if (n >= bright && n < bright + kBasicColours) colour = {TColourKind::Indexed, n - bright + kBasicColours};
  else if (n == base + (kDefaultColour - kForeground)) colour = {};
  else if (n == base + (kExtended - kForeground)) return ReadExtendedColour(numbers, i, colour);
  return true;
}

}  // namespace

// SgrLength looks for "ESC [", digits and ';', then 'm', within kMaxSgrBytes.
std::size_t SgrLength(std::string_view text, std::size_t i) {
  if (i + kIntroducerBytes >= text.size() || text[i] != kEsc || text[i + 1] != '[') return 0;
  const std::size_t limit = std::min(text.size(), i + kMaxSgrBytes);
  for (std::size_t k = i + kIntroducerBytes; k < limit; ++k) {
    const char c = text[k];
    if (c == 'm') return k + 1 - i;
    if (c != ';' && (c < '0' || c > '9')) return 0;
  }
  return 0;
}

// ApplySgr takes the numbers in order.
void ApplySgr(std::string_view sequence, TTextStyle& style) {
  const std::vector<std::uint32_t> numbers = Numbers(sequence);
  for (std::size_t i = 0; i < numbers.size();) {
    const std::uint32_t n = numbers[i++];
    switch (n) {
      case kReset: style = kTerminalColours; break;
      case kBold: SetLook(style, kLookBold, true); break;
      case kDim: SetLook(style, kLookDim, true); break;
      case kItalic: SetLook(style, kLookItalic, true); break;
      case kUnderline: SetLook(style, kLookUnderline, true); break;
      case kSlowBlink: case kFastBlink: SetLook(style, kLookBlink, true); break;
      case kReverse: SetLook(style, kLookReverse, true); break;
      case kNormalWeight: SetLook(style, kLookBold | kLookDim, false); break;
      case kNoItalic: SetLook(style, kLookItalic, false); break;
      case kNoUnderline: SetLook(style, kLookUnderline, false); break;
      case kNoBlink: SetLook(style, kLookBlink, false); break;
      case kNoReverse: SetLook(style, kLookReverse, false); break;
      default:
        if (!ApplyColour(numbers, i, n, kForeground, style.Foreground) ||
            !ApplyColour(numbers, i, n, kForeground + kBackgroundStep, style.Background)) {
          return;
        }
    }
  }
}
