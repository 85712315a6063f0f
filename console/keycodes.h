// Key codes as ReadKeyChar returns them, and the PC scan codes of the keys
// that key events carry. A key without a character of its own comes as a pair:
// 0, then a second code. The second code of such a key pressed alone is its
// scan code (F11 and F12 excepted), so one name serves both.
#pragma once

#include <cstdint>

// Codes of keys that come as one code.
inline constexpr std::uint8_t kKeyNone = 0;  // first half of a pair
inline constexpr std::uint8_t kKeyCtrlC = 3;
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyTab = 9;
inline constexpr std::uint8_t kKeyCtrlEnter = 10;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyCtrlS = 19;
inline constexpr std::uint8_t kKeyCtrlY = 25;
inline constexpr std::uint8_t kKeyCtrlZ = 26;
inline constexpr std::uint8_t kKeyEsc = 27;
inline constexpr std::uint8_t kKeyDel = 127;  // what most terminals send for Backspace

// Scan codes, and the second codes of the keys pressed alone.
inline constexpr std::uint8_t kScanEsc = 1;
inline constexpr std::uint8_t kScanBackspace = 14;
inline constexpr std::uint8_t kScanTab = 15;  // second code of Shift+Tab
inline constexpr std::uint8_t kScanShiftTab = kScanTab;
inline constexpr std::uint8_t kScanEnter = 28;  // second code of Alt+Enter
inline constexpr std::uint8_t kScanKeypadSlash = 53;
inline constexpr std::uint8_t kScanAlt = 56;
inline constexpr std::uint8_t kScanSpace = 57;
inline constexpr std::uint8_t kScanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanKeypad5 = 76;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;
inline constexpr std::uint8_t kScanF11Key = 87;  // scan codes of F11 and F12
inline constexpr std::uint8_t kScanF12Key = 88;

// Second codes of the function keys: F1-F10 held with Shift, Ctrl or Alt
// count up from the first below as F1-F10 do from kScanF1; so do F11-F12.
inline constexpr std::uint8_t kScanShiftF1 = 84;
inline constexpr std::uint8_t kScanCtrlF1 = 94;
inline constexpr std::uint8_t kScanAltF1 = 104;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanShiftF11 = 135;
inline constexpr std::uint8_t kScanCtrlF11 = 137;
inline constexpr std::uint8_t kScanAltF11 = 139;

// Second codes of the cursor-block keys held with Ctrl.
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPageDown = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanCtrlPageUp = 132;
inline constexpr std::uint8_t kScanCtrlUp = 141;
inline constexpr std::uint8_t kScanCtrlDown = 145;
inline constexpr std::uint8_t kScanCtrlInsert = 146;
inline constexpr std::uint8_t kScanCtrlDelete = 147;
