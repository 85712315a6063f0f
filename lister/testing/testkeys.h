// Test support: keys as the terminal core gives them, built from the console
// key events a keyboard sends (a character, a key of the cursor block by its
// scan code, a character that code page 852 lacks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/inputevent.h"
#include "console/keycodes.h"
#include "console/keyrules.h"
#include "lister/view/viewkeys.h"
#include "textbasics/codepage.h"

// Control keys as the characters they deliver.
inline constexpr char kKeyCtrlB = 2;
inline constexpr char kKeyCtrlF = 6;
inline constexpr char kKeyCtrlG = 7;
inline constexpr char kKeyCtrlN = 14;
inline constexpr char kKeyCtrlP = 16;

// Logical returns the logical event of a console key event that is one.
inline TKey Logical(const TKeyEvent& e) {
  TKey key;
  LogicalEvent(e, key);
  return key;
}

// Char returns the key that delivers c (a control character with Ctrl held).
inline TKey Char(char c) {
  TKeyEvent e;
  e.Char = static_cast<std::uint8_t>(c);
  if (e.Char == kKeyEsc) e.VirtualKey = kVkEscape;
  else if (e.Char > 0 && e.Char < 32 && e.Char != kKeyEnter && e.Char != kKeyBackspace && e.Char != kKeyTab) {
    e.ControlKeys = kLeftCtrl;
  }
  return Logical(e);
}

// Pair returns the key of the cursor block or the function row with scan code scan.
inline TKey Pair(std::uint8_t scan) {
  TKeyEvent e;
  e.ScanCode = scan;
  switch (scan) {
    case kScanPageDown: e.VirtualKey = kVkNext; break;
    case kScanPageUp: e.VirtualKey = kVkPrior; break;
    case kScanRight: e.VirtualKey = kVkRight; break;
    case kScanLeft: e.VirtualKey = kVkLeft; break;
    case kScanDown: e.VirtualKey = kVkDown; break;
    case kScanUp: e.VirtualKey = kVkUp; break;
    case kScanHome: e.VirtualKey = kVkHome; break;
    case kScanEnd: e.VirtualKey = kVkEnd; break;
    case kScanInsert: e.VirtualKey = kVkInsert; break;
    case kScanKeypadSlash: e.VirtualKey = kVkDivide; e.Char = '/'; break;
    default: e.VirtualKey = static_cast<std::uint16_t>(kVkF1 + (scan - kScanF1)); break;
  }
  return Logical(e);
}

// Untypable returns the key of a character that code page 852 lacks: the
// placeholder with the character's UTF-8.
inline TKey Untypable(std::string_view utf8) {
  TKeyEvent e;
  e.Char = kPlaceholderByte;
  SetKeyText(e, utf8);
  return Logical(e);
}
