// Key events as a console delivers them (the Win32 console's form: press or
// release, virtual key, scan code, character, control-key state), and the
// rules that turn them into the key codes of ReadKeyChar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/keycodes.h"

// Virtual key numbers (the Win32 values) that the rules and decoders use.
inline constexpr std::uint16_t kVkBack = 0x08;
inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkClear = 0x0C;  // keypad 5 without Num Lock
inline constexpr std::uint16_t kVkReturn = 0x0D;
inline constexpr std::uint16_t kVkShift = 0x10;
inline constexpr std::uint16_t kVkControl = 0x11;
inline constexpr std::uint16_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint16_t kVkCapital = 0x14;
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkSpace = 0x20;
inline constexpr std::uint16_t kVkPrior = 0x21;
inline constexpr std::uint16_t kVkNext = 0x22;
inline constexpr std::uint16_t kVkEnd = 0x23;
inline constexpr std::uint16_t kVkHome = 0x24;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkUp = 0x26;
inline constexpr std::uint16_t kVkRight = 0x27;
inline constexpr std::uint16_t kVkDown = 0x28;
inline constexpr std::uint16_t kVkInsert = 0x2D;
inline constexpr std::uint16_t kVkDelete = 0x2E;
inline constexpr std::uint16_t kVkNumpad0 = 0x60;  // to 0x69 for 9
inline constexpr std::uint16_t kVkDivide = 0x6F;
inline constexpr std::uint16_t kVkF1 = 0x70;  // to 0x7B for F12
inline constexpr std::uint16_t kVkNumLock = 0x90;
inline constexpr std::uint16_t kVkScroll = 0x91;
inline constexpr std::uint16_t kVkLShift = 0xA0;  // 0xA0 to 0xA5: left/right Shift, Ctrl, Alt
inline constexpr std::uint16_t kVkLMenu = 0xA4;
inline constexpr std::uint16_t kVkRMenu = 0xA5;

// Control-key state bits (the Win32 values).
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLockOn = 0x0020;
inline constexpr std::uint32_t kScrollLockOn = 0x0040;
inline constexpr std::uint32_t kCapsLockOn = 0x0080;
inline constexpr std::uint32_t kEnhanced = 0x0100;

// TKeyEvent is one event of the console's input queue.
struct TKeyEvent {
  bool IsKey = true;  // false: another kind of event (mouse, focus, resize)
  bool Down = true;   // press (true) or release
  std::uint16_t VirtualKey = 0;
  std::uint16_t ScanCode = 0;
  std::uint8_t Char = 0;  // the character the key delivers, 0 for none
  std::uint32_t ControlKeys = 0;
  // The bytes by which the system's names hold the character, when the
  // console knows them (at most four); none: the system's form of Char.
  char Text[4] = {};
  std::uint8_t TextSize = 0;
};

// SetKeyText makes text (at most four bytes) the event's system bytes.
void SetKeyText(TKeyEvent& event, std::string_view text);

// TKeyState is the key state kept between calls of ReadKeyChar.
struct TKeyState {
  std::uint8_t Pending = 0;     // pending key code, 0 for none
  bool PendingIsSecond = false;  // the pending code is the second half of a pair
  std::uint8_t AltNumber = 0;    // digits typed on the keypad with Alt held
  bool AltNumberTyped = false;
  std::string PendingText;       // the system bytes of the pending character, if known
  std::string TakenText;         // those of the code TakePendingCode returned last
};

// ApplyKeyEvent applies the rules to one event; returns true when it yields a
// code, which is then pending in state (flagged when it is the second half of
// a pair).
bool ApplyKeyEvent(TKeyState& state, const TKeyEvent& event);

// TakePendingCode returns the code ReadKeyChar returns for a pending code:
// 0 for a pair's first half (the second code stays pending), else the code,
// which is cleared. Needs a pending code. TakenText then holds the system
// bytes of the character typed, when the event gave them (else it is empty).
std::uint8_t TakePendingCode(TKeyState& state);

// HasPendingCode returns true when a code waits in state.
bool HasPendingCode(const TKeyState& state);

// The scan codes of the numeric keypad's digit positions, by digit; the
// separate cursor block shares them (Insert 0, End 1, Down 2, ..., Page Up 9).
inline constexpr std::uint16_t kKeypadDigitScan[10] = {kScanInsert, kScanEnd,    kScanDown,  kScanPageDown,
                                                        kScanLeft,   kScanKeypad5, kScanRight, kScanHome,
                                                        kScanUp,     kScanPageUp};

// KeypadDigit returns the digit at the keypad position of scan code, or -1.
int KeypadDigit(std::uint16_t scan);

// IsAltDigitPress returns true for a key press that types a digit into the
// Alt number: a key at a keypad digit position with either Alt key held.
bool IsAltDigitPress(const TKeyEvent& event);

// AltRelease returns the release of the left Alt key.
TKeyEvent AltRelease();

// MainKeyScanCode returns the PC scan code of the key that types the ASCII
// byte c on a US keyboard (0 when none); the second code of Alt with that key.
std::uint16_t MainKeyScanCode(std::uint8_t c);
