// From console key events to logical ones.
#include "console/inputevent.h"

#include <cctype>
#include <utility>

#include "textbasics/codepage.h"

namespace {

constexpr std::uint8_t kCtrlLetterBase = 0x40;  // Ctrl+A is 1: 0x40 + 1 is 'A'

// NamedKey returns the name of a key by its virtual key number, or None.
TKeyName NamedKey(std::uint16_t vk) {
  switch (vk) {
    case kVkReturn: return TKeyName::Enter;
    case kVkEscape: return TKeyName::Escape;
    case kVkBack: return TKeyName::Backspace;
    case kVkTab: return TKeyName::Tab;
    case kVkUp: return TKeyName::Up;
    case kVkDown: return TKeyName::Down;
    case kVkLeft: return TKeyName::Left;
    case kVkRight: return TKeyName::Right;
    case kVkHome: return TKeyName::Home;
    case kVkEnd: return TKeyName::End;
    case kVkPrior: return TKeyName::PageUp;
    case kVkNext: return TKeyName::PageDown;
    case kVkInsert: return TKeyName::Insert;
    case kVkDelete: return TKeyName::Delete;
    default: break;
  }
  if (vk >= kVkF1 && vk < kVkF1 + 12) return static_cast<TKeyName>(static_cast<int>(TKeyName::F1) + (vk - kVkF1));
  return TKeyName::None;
}

// NamedChar returns the name of a key that delivers a control character.
TKeyName NamedChar(std::uint8_t c) {
  switch (c) {
    case kKeyEnter: return TKeyName::Enter;
    case kKeyEsc: return TKeyName::Escape;
    case kKeyBackspace: case kKeyDel: return TKeyName::Backspace;
    case kKeyTab: return TKeyName::Tab;
    default: return TKeyName::None;
  }
}

std::uint8_t ModsOf(std::uint32_t keys) {
  std::uint8_t mods = 0;
  if (keys & kShift) mods |= kModShift;
  if (keys & (kLeftCtrl | kRightCtrl)) mods |= kModCtrl;
  if (keys & (kLeftAlt | kRightAlt)) mods |= kModAlt;
  return mods;
}

}  // namespace

TInputEvent KeyEvent(TKeyName key, std::uint8_t mods) { return {TInputKind::Key, key, mods, {}}; }

TInputEvent TextEvent(std::string text, std::uint8_t mods) {
  return {TInputKind::Text, TKeyName::None, mods, std::move(text)};
}

// A character comes with its system bytes, or as a code page 852 byte; AltGr
// (Ctrl and Alt together) only types it.
bool LogicalEvent(const TKeyEvent& event, TInputEvent& out) {
  if (!event.IsKey) return false;
  std::uint8_t mods = ModsOf(event.ControlKeys);
  if ((mods & (kModCtrl | kModAlt)) == (kModCtrl | kModAlt) && event.Char >= 32) mods &= ~(kModCtrl | kModAlt);
  // An Alt number's character comes with the release of Alt.
  const bool altNumber = !event.Down && event.Char != 0 && (event.VirtualKey == kVkMenu || event.VirtualKey == kVkLMenu);
  if (!event.Down && !altNumber) return false;
  if (event.Char == 0 || NamedChar(event.Char) != TKeyName::None) {
    const TKeyName name = event.Char != 0 ? NamedChar(event.Char) : NamedKey(event.VirtualKey);
    if (name == TKeyName::None) return false;
    out = KeyEvent(name, mods);
    return true;
  }
  if (event.Char < 32) {
    out = TextEvent(std::string(1, static_cast<char>(std::tolower(kCtrlLetterBase + event.Char))), mods | kModCtrl);
    return true;
  }
  std::string text = event.TextSize > 0 ? std::string(event.Text, event.TextSize)
                                        : Cp852ToUtf8(std::string(1, static_cast<char>(event.Char)));
  out = TextEvent(std::move(text), altNumber ? 0 : mods & ~kModShift);
  return true;
}
