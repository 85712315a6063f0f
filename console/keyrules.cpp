#include "console/keyrules.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::uint32_t kAnyAlt = kLeftAlt | kRightAlt;
constexpr std::uint32_t kAnyCtrl = kLeftCtrl | kRightCtrl;
constexpr int kF11Index = 10;  // F1 to F10 come first

// IsModifierKey returns true for Shift, Ctrl, Alt and the three lock keys.
bool IsModifierKey(std::uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkCapital || vk == kVkNumLock ||
         vk == kVkScroll || (vk >= kVkLShift && vk <= kVkRMenu);
}

bool IsAltKey(std::uint16_t vk) { return vk == kVkMenu || vk == kVkLMenu || vk == kVkRMenu; }

// FunctionKeyIndex returns 0..11 for F1..F12 by scan code, or -1.
int FunctionKeyIndex(std::uint16_t scan) {
  if (scan >= kScanF1 && scan <= kScanF10) return scan - kScanF1;
  if (scan == kScanF11Key || scan == kScanF12Key) return scan - kScanF11Key + kF11Index;
  return -1;
}

// ModifiedFunctionCode returns the second code of F1..F12 (index 0..11) held
// with Shift, Ctrl or Alt, as PC keyboards report them.
std::uint8_t ModifiedFunctionCode(int index, std::uint32_t keys) {
  const bool f11or12 = index >= kF11Index;
  const int k = f11or12 ? index - kF11Index : index;
  if (keys & kAnyAlt) return static_cast<std::uint8_t>((f11or12 ? kScanAltF11 : kScanAltF1) + k);
  if (keys & kAnyCtrl) return static_cast<std::uint8_t>((f11or12 ? kScanCtrlF11 : kScanCtrlF1) + k);
  if (keys & kShift) return static_cast<std::uint8_t>((f11or12 ? kScanShiftF11 : kScanShiftF1) + k);
  return static_cast<std::uint8_t>((f11or12 ? kScanF11 : kScanF1) + k);
}

// CtrlCursorCode returns the second code of a cursor-block key held with Ctrl
// (0 when the key has none of its own).
std::uint8_t CtrlCursorCode(std::uint16_t scan) {
  switch (scan) {
    case kScanHome: return kScanCtrlHome;
    case kScanUp: return kScanCtrlUp;
    case kScanPageUp: return kScanCtrlPageUp;
    case kScanLeft: return kScanCtrlLeft;
    case kScanRight: return kScanCtrlRight;
    case kScanEnd: return kScanCtrlEnd;
    case kScanDown: return kScanCtrlDown;
    case kScanPageDown: return kScanCtrlPageDown;
    case kScanInsert: return kScanCtrlInsert;
    case kScanDelete: return kScanCtrlDelete;
    default: return 0;
  }
}

// SecondCode returns the second code of a pair for a key press.
std::uint8_t SecondCode(const TKeyEvent& e) {
  const int fn = FunctionKeyIndex(e.ScanCode);
  if (fn >= 0) return ModifiedFunctionCode(fn, e.ControlKeys);
  if ((e.ControlKeys & kAnyCtrl) && !(e.ControlKeys & kAnyAlt)) {
    const std::uint8_t code = CtrlCursorCode(e.ScanCode);
    if (code != 0) return code;
  }
  return static_cast<std::uint8_t>(e.ScanCode);
}

// SetPending makes code the pending code, flagged as a pair's second half or not.
void SetPending(TKeyState& state, std::uint8_t code, bool second) {
  state.Pending = code;
  state.PendingIsSecond = second;
  state.PendingText.clear();
}

// ApplyAltRelease applies the release of an Alt key to the Alt number.
bool ApplyAltRelease(TKeyState& state) {
  const bool yields = state.AltNumberTyped && state.AltNumber != 0;
  if (yields) SetPending(state, state.AltNumber, false);
  state.AltNumber = 0;
  state.AltNumberTyped = false;
  return yields;
}

// ApplyKeyPress applies the rules for a press of a key that is not a modifier.
bool ApplyKeyPress(TKeyState& state, const TKeyEvent& e) {
  const std::uint32_t keys = e.ControlKeys;
  if (IsAltDigitPress(e)) {
    state.AltNumber = static_cast<std::uint8_t>(state.AltNumber * 10 + KeypadDigit(e.ScanCode));
    state.AltNumberTyped = true;
    return false;
  }
  if (e.ScanCode == kScanEnter && (keys & kEnhanced)) {
    SetPending(state, (keys & kAnyCtrl) ? kKeyCtrlEnter : kKeyEnter, false);
    return true;
  }
  if (e.ScanCode == kScanTab && (keys & kShift) && !(keys & (kAnyAlt | kAnyCtrl))) {
    SetPending(state, kScanTab, true);
    return true;
  }
  if (e.Char != 0 && !(keys & (kEnhanced | kLeftAlt))) {
    SetPending(state, e.Char, false);
    state.PendingText.assign(e.Text, e.TextSize);
    return true;
  }
  // A key with neither a character nor a scan code has no code to give.
  const std::uint8_t second = SecondCode(e);
  if (second == 0) return false;
  SetPending(state, second, true);
  return true;
}

}  // namespace

bool ApplyKeyEvent(TKeyState& state, const TKeyEvent& event) {
  if (!event.IsKey) return false;
  if (!event.Down) return IsAltKey(event.VirtualKey) && ApplyAltRelease(state);
  if (IsModifierKey(event.VirtualKey)) return false;
  return ApplyKeyPress(state, event);
}

std::uint8_t TakePendingCode(TKeyState& state) {
  state.TakenText.clear();
  if (state.PendingIsSecond) {
    state.PendingIsSecond = false;
    return 0;
  }
  const std::uint8_t code = state.Pending;
  state.Pending = 0;
  state.TakenText.swap(state.PendingText);
  return code;
}

void SetKeyText(TKeyEvent& event, std::string_view text) {
  event.TextSize = static_cast<std::uint8_t>(std::min(text.size(), sizeof event.Text));
  for (std::uint8_t i = 0; i < event.TextSize; ++i) event.Text[i] = text[i];
}

bool HasPendingCode(const TKeyState& state) { return state.Pending != 0 || state.PendingIsSecond; }

int KeypadDigit(std::uint16_t scan) {
  for (int d = 0; d < 10; ++d) {
    if (kKeypadDigitScan[d] == scan) return d;
  }
  return -1;
}

bool IsAltDigitPress(const TKeyEvent& event) {
  return event.IsKey && event.Down && (event.ControlKeys & kAnyAlt) && KeypadDigit(event.ScanCode) >= 0;
}

TKeyEvent AltRelease() {
  TKeyEvent e;
  e.Down = false;
  e.VirtualKey = kVkMenu;
  e.ScanCode = kScanAlt;
  return e;
}

std::uint16_t MainKeyScanCode(std::uint8_t c) {
  // Rows of a US keyboard, with the scan code of each row's first key.
  struct Row {
    std::string_view Plain;
    std::string_view Shifted;
    std::uint16_t FirstScan;
  };
  static constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 2},
      {"qwertyuiop[]", "QWERTYUIOP{}", 16},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
  };
  for (const Row& row : kRows) {
    for (std::size_t i = 0; i < row.Plain.size(); ++i) {
      if (static_cast<std::uint8_t>(row.Plain[i]) == c || static_cast<std::uint8_t>(row.Shifted[i]) == c) return static_cast<std::uint16_t>(row.FirstScan + i);
    }
  }
  if (c == ' ') return kScanSpace;
  return 0;
}
