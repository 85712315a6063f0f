#include "console/keyrules.h"

#include <string_view>

namespace {

constexpr std::uint32_t kAnyAlt = kLeftAlt | kRightAlt;
constexpr std::uint32_t kAnyCtrl = kLeftCtrl | kRightCtrl;
constexpr std::uint16_t kScanKeypadEnter = 28;
constexpr std::uint16_t kScanTab = 15;
constexpr std::uint16_t kScanAlt = 56;

// IsModifierKey returns true for Shift, Ctrl, Alt and the three lock keys.
bool IsModifierKey(std::uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkCapital || vk == kVkNumLock ||
         vk == kVkScroll || (vk >= kVkLShift && vk <= kVkRMenu);
}

// IsAltKey returns true for either Alt key.
bool IsAltKey(std::uint16_t vk) { return vk == kVkMenu || vk == 0xA4 || vk == kVkRMenu; }

// FunctionKeyIndex returns 0..11 for F1..F12 by scan code, or -1.
int FunctionKeyIndex(std::uint16_t scan) {
  if (scan >= 59 && scan <= 68) return scan - 59;
  if (scan == 87 || scan == 88) return scan - 87 + 10;
  return -1;
}

// ModifiedFunctionCode returns the second code of F1..F12 (index 0..11) held
// with Shift, Ctrl or Alt, as PC keyboards report them.
std::uint8_t ModifiedFunctionCode(int index, std::uint32_t keys) {
  const bool f11or12 = index >= 10;
  const int k = f11or12 ? index - 10 : index;
  if (keys & kAnyAlt) return static_cast<std::uint8_t>(f11or12 ? 139 + k : 104 + k);
  if (keys & kAnyCtrl) return static_cast<std::uint8_t>(f11or12 ? 137 + k : 94 + k);
  if (keys & kShift) return static_cast<std::uint8_t>(f11or12 ? 135 + k : 84 + k);
  return static_cast<std::uint8_t>(f11or12 ? 133 + k : 59 + k);
}

// CtrlCursorCode returns the second code of a cursor-block key held with Ctrl
// (0 when the key has none of its own).
std::uint8_t CtrlCursorCode(std::uint16_t scan) {
  switch (scan) {
    case 71: return 119;  // Home
    case 72: return 141;  // Up
    case 73: return 132;  // Page Up
    case 75: return 115;  // Left
    case 77: return 116;  // Right
    case 79: return 117;  // End
    case 80: return 145;  // Down
    case 81: return 118;  // Page Down
    case 82: return 146;  // Insert
    case 83: return 147;  // Delete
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
  if (e.ScanCode == kScanKeypadEnter && (keys & kEnhanced)) {
    SetPending(state, (keys & kAnyCtrl) ? 10 : 13, false);
    return true;
  }
  if (e.ScanCode == kScanTab && (keys & kShift) && !(keys & (kAnyAlt | kAnyCtrl))) {
    SetPending(state, kScanTab, true);
    return true;
  }
  if (e.Char != 0 && !(keys & (kEnhanced | kLeftAlt))) {
    SetPending(state, e.Char, false);
    return true;
  }
  // A key with neither a character nor a scan code has no code to give.
  const std::uint8_t second = SecondCode(e);
  if (second == 0) return false;
  SetPending(state, second, true);
  return true;
}

}  // namespace

// ApplyKeyEvent applies the rules to one event; returns true when it yields a
// code, which is then pending in state (flagged when it is the second half of
// a pair).
bool ApplyKeyEvent(TKeyState& state, const TKeyEvent& event) {
  if (!event.IsKey) return false;
  if (!event.Down) return IsAltKey(event.VirtualKey) && ApplyAltRelease(state);
  if (IsModifierKey(event.VirtualKey)) return false;
  return ApplyKeyPress(state, event);
}

// TakePendingCode returns the code ReadKeyChar returns for a pending code:
// 0 for a pair's first half (the second code stays pending), else the code,
// which is cleared. Needs a pending code.
std::uint8_t TakePendingCode(TKeyState& state) {
  if (state.PendingIsSecond) {
    state.PendingIsSecond = false;
    return 0;
  }
  const std::uint8_t code = state.Pending;
  state.Pending = 0;
  return code;
}

// HasPendingCode returns true when a code waits in state.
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

// MainKeyScanCode returns the PC scan code of the key that types the ASCII
// byte c on a US keyboard (0 when none); the second code of Alt with that key.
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
  if (c == ' ') return 57;
  return 0;
}
