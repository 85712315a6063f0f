/*
 * Runs sequences of key events through ApplyKeyEvent and compares the codes drained by
 * TakePendingCode with the expected list. Codes keeps one TKeyState for a whole sequence, so Alt
 * digits add up from event to event, and starts each call with a fresh one. In an expected list, 0
 * is the first half of a pair and the number after it the second code. The pending state and
 * MainKeyScanCode are also checked directly.
 */
#include "console/keyrules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Press returns a key press.
TKeyEvent Press(std::uint16_t vk, std::uint16_t scan, std::uint8_t ch = 0, std::uint32_t keys = 0) {
  TKeyEvent e;
  e.VirtualKey = vk;
  e.ScanCode = scan;
  e.Char = ch;
  e.ControlKeys = keys;
  return e;
}

// Release returns the release of a key.
TKeyEvent Release(std::uint16_t vk, std::uint16_t scan, std::uint32_t keys = 0) {
  TKeyEvent e = Press(vk, scan, 0, keys);
  e.Down = false;
  return e;
}

// Codes feeds events through the rules and returns the codes ReadKeyChar would
// return for them, in order.
std::vector<int> Codes(std::initializer_list<TKeyEvent> events) {
  TKeyState state;
  std::vector<int> codes;
  for (const TKeyEvent& e : events) {
    // The state holds a single pending code, which a later event would overwrite, so it is drained
    // after each event. A pair takes two rounds of the loop: the first gives 0 and clears
    // PendingIsSecond, the second gives the code itself.
    ApplyKeyEvent(state, e);
    while (HasPendingCode(state)) codes.push_back(TakePendingCode(state));
  }
  return codes;
}

using V = std::vector<int>;

const TKeyEvent kAltDown = Press(kVkMenu, 56, 0, kLeftAlt);
// The release carries no Alt bit; the rules know it by its virtual key.
const TKeyEvent kAltUp = Release(kVkMenu, 56);

// KeypadDigit returns the press of keypad digit d with left Alt held.
TKeyEvent AltKeypad(int d) {
  // The scan code decides the digit, not the virtual key. d must be 0 to 9, as it indexes the
  // table.
  return Press(static_cast<std::uint16_t>(kVkNumpad0 + d), kKeypadDigitScan[d], 0, kLeftAlt | kNumLockOn);
}

TEST(KeyRules, CharactersPairsAndTheKeysThatYieldNothing) {
  EXPECT_EQ(Codes({Press('A', 30, 'a')}), V({97}));
  EXPECT_EQ(Codes({Release('A', 30)}), V({}));
  EXPECT_EQ(Codes({Press(kVkShift, 42, 0, kShift), Press(kVkControl, 29, 0, kLeftCtrl), kAltDown,
                   Press(kVkCapital, 58), Press(kVkNumLock, 69), Press(kVkScroll, 70)}),
            V({}));
  TKeyEvent mouse;
  mouse.IsKey = false;
  EXPECT_EQ(Codes({mouse}), V({}));
  EXPECT_EQ(Codes({Press(kVkUp, 72, 0, kEnhanced)}), V({0, 72}));
  EXPECT_EQ(Codes({Press(kVkUp, 72, 0, kNumLockOn)}), V({0, 72}));  // keypad arrow, no char
  EXPECT_EQ(Codes({Press(kVkF1, 59)}), V({0, 59}));
  EXPECT_EQ(Codes({Press(kVkF1 + 9, 68)}), V({0, 68}));
  // F11 has scan code 87 but second code 133, so the scan code can't be passed on as it is.
  EXPECT_EQ(Codes({Press(kVkF1 + 10, 87)}), V({0, 133}));
  EXPECT_EQ(Codes({Press(kVkF1 + 11, 88)}), V({0, 134}));
  // The enhanced bit keeps '/' from being taken as a character, which leaves the scan code.
  EXPECT_EQ(Codes({Press(kVkDivide, 53, '/', kEnhanced)}), V({0, 53}));
  EXPECT_EQ(Codes({Press(kVkTab, 15, 9)}), V({9}));
  EXPECT_EQ(Codes({Press(kVkTab, 15, 9, kShift)}), V({0, 15}));
  EXPECT_EQ(Codes({Press(0xFF, 0)}), V({}));  // neither character nor scan code
}

TEST(KeyRules, EnterOnTheKeypad) {
  EXPECT_EQ(Codes({Press(kVkReturn, 28, 13)}), V({13}));
  EXPECT_EQ(Codes({Press(kVkReturn, 28, 13, kEnhanced)}), V({13}));
  EXPECT_EQ(Codes({Press(kVkReturn, 28, 13, kEnhanced | kShift)}), V({13}));
  // For an enhanced Enter the Ctrl bits choose between 10 and 13; Char is not consulted.
  EXPECT_EQ(Codes({Press(kVkReturn, 28, 10, kEnhanced | kLeftCtrl)}), V({10}));
  EXPECT_EQ(Codes({Press(kVkReturn, 28, 10, kEnhanced | kRightCtrl)}), V({10}));
}

TEST(KeyRules, LeftAltMakesAPairRightAltKeepsTheCharacter) {
  EXPECT_EQ(Codes({Press('X', 45, 'x', kLeftAlt)}), V({0, 45}));
  // Only the left Alt bit suppresses a character, so '@' survives although Alt and Ctrl are both
  // set.
  EXPECT_EQ(Codes({Press('V', 47, '@', kRightAlt | kLeftCtrl)}), V({64}));
  EXPECT_EQ(Codes({Press(kVkF1, 59, 0, kLeftAlt)}), V({0, 104}));
}

TEST(KeyRules, AltNumberFromKeypadDigits) {
  EXPECT_EQ(Codes({kAltDown, AltKeypad(6), AltKeypad(5), kAltUp}), V({65}));
  // The number is kept in eight bits: 3, 30, then 300 - 256 = 44. A number that wraps to 0, as 256
  // does below, yields no code.
  EXPECT_EQ(Codes({kAltDown, AltKeypad(3), AltKeypad(0), AltKeypad(0), kAltUp}), V({44}));
  EXPECT_EQ(Codes({kAltDown, AltKeypad(0), kAltUp}), V({}));
  EXPECT_EQ(Codes({kAltDown, AltKeypad(2), AltKeypad(5), AltKeypad(6), kAltUp}), V({}));  // 256 is 0
  EXPECT_EQ(Codes({kAltDown, AltKeypad(2), AltKeypad(5), AltKeypad(7), kAltUp}), V({1}));
  // The digit releases and a second Alt release yield nothing more.
  EXPECT_EQ(Codes({kAltDown, AltKeypad(9), Release(kVkNumpad0 + 9, 73, kLeftAlt), kAltUp, kAltUp}), V({9}));
  // The cursor block shares the scan codes: Up (72) and Page Up (73) are 8 and 9.
  EXPECT_EQ(Codes({kAltDown, Press(kVkUp, 72, 0, kLeftAlt | kEnhanced), Press(kVkPrior, 73, 0, kLeftAlt | kEnhanced),
                   kAltUp}),
            V({89}));
  // Right Alt counts as well; the number starts afresh after each release.
  EXPECT_EQ(Codes({AltKeypad(7), kAltUp, Press(kVkNumpad0 + 7, 71, 0, kRightAlt), Release(0xA5, 56)}), V({7, 7}));
}

TEST(KeyRules, APairsSecondCodeStaysPendingUntilTaken) {
  TKeyState state;
  ASSERT_TRUE(ApplyKeyEvent(state, Press(kVkNext, 81, 0, kEnhanced)));
  EXPECT_EQ(TakePendingCode(state), 0);
  EXPECT_TRUE(HasPendingCode(state));
  EXPECT_EQ(TakePendingCode(state), 81);
  EXPECT_FALSE(HasPendingCode(state));
}

TEST(KeyRules, ModifiedKeysGiveTheirOwnSecondCodes) {
  EXPECT_EQ(Codes({Press(kVkLeft, 75, 0, kEnhanced | kLeftCtrl)}), V({0, 115}));
  EXPECT_EQ(Codes({Press(kVkF1, 59, 0, kShift)}), V({0, 84}));
  // F12 is the second key of its group, so with Ctrl it gives 137 + 1 = 138.
  EXPECT_EQ(Codes({Press(kVkF1 + 11, 88, 0, kLeftCtrl)}), V({0, 138}));
}

TEST(KeyRules, MainKeyScanCodes) {
  EXPECT_EQ(MainKeyScanCode('q'), 16);
  EXPECT_EQ(MainKeyScanCode('A'), 30);
  // 'm' stands seven places after the first key of its row, whose scan code is 43, hence 50.
  EXPECT_EQ(MainKeyScanCode('m'), 50);
  EXPECT_EQ(MainKeyScanCode('1'), 2);
  EXPECT_EQ(MainKeyScanCode('/'), 53);
  EXPECT_EQ(MainKeyScanCode(' '), 57);
  EXPECT_EQ(MainKeyScanCode(200), 0);
}

}  // namespace
