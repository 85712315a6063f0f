/*
 * Builds console key events by hand and checks the kind, named key, modifiers and text that
 * LogicalEvent makes of them. Press fills in no scan code, so the results rest on the virtual key,
 * the character and the control-key bits. Separate tests cover events that yield nothing and
 * characters carrying their own bytes.
 */
#include "console/inputevent.h"

#include <gtest/gtest.h>

namespace {

TKeyEvent Press(std::uint16_t vk, std::uint8_t ch, std::uint32_t keys = 0) {
  TKeyEvent e;
  e.VirtualKey = vk;
  e.Char = ch;
  e.ControlKeys = keys;
  return e;
}

}  // namespace

// A control character counts as Ctrl with its letter even when no Ctrl bit is set: 3 alone must
// give "c" with kModCtrl. Right Alt with left Ctrl goes the other way, as '@' must come out
// without modifiers.
TEST(InputEvent, ConsoleKeyEventsBecomeLogicalOnes) {
  const struct {
    TKeyEvent Event;
    TInputKind Kind;
    TKeyName Key;
    std::uint8_t Mods;
    const char* Text;
  } cases[] = {
      {Press(kVkNext, 0), TInputKind::Key, TKeyName::PageDown, 0, ""},
      {Press(kVkRight, 0, kEnhanced), TInputKind::Key, TKeyName::Right, 0, ""},
      {Press(kVkF1 + 9, 0), TInputKind::Key, TKeyName::F10, 0, ""},
      {Press(kVkEscape, 27), TInputKind::Key, TKeyName::Escape, 0, ""},
      {Press(kVkReturn, 13), TInputKind::Key, TKeyName::Enter, 0, ""},
      {Press(kVkBack, 127), TInputKind::Key, TKeyName::Backspace, 0, ""},
      {Press('Q', 'q'), TInputKind::Text, TKeyName::None, 0, "q"},
      {Press('G', 'G', kShift), TInputKind::Text, TKeyName::None, 0, "G"},
      {Press('U', 'u', kLeftAlt), TInputKind::Text, TKeyName::None, kModAlt, "u"},
      {Press('F', 6, kLeftCtrl), TInputKind::Text, TKeyName::None, kModCtrl, "f"},
      {Press('C', 3), TInputKind::Text, TKeyName::None, kModCtrl, "c"},
      {Press(0, 0x82), TInputKind::Text, TKeyName::None, 0, "\xC3\xA9"},             // é, code page 852
      {Press('Q', '@', kRightAlt | kLeftCtrl), TInputKind::Text, TKeyName::None, 0, "@"},  // AltGr
  };
  for (const auto& c : cases) {
    TInputEvent e;
    ASSERT_TRUE(LogicalEvent(c.Event, e)) << c.Text;
    EXPECT_EQ(e.Kind, c.Kind) << c.Text;
    EXPECT_EQ(e.Key, c.Key) << c.Text;
    EXPECT_EQ(e.Mods, c.Mods) << c.Text;
    EXPECT_EQ(e.Text, c.Text);
  }
}

TEST(InputEvent, ReleasesAndModifiersAloneAreNoEvents) {
  TInputEvent e;
  TKeyEvent release = Press('Q', 'q');
  release.Down = false;
  EXPECT_FALSE(LogicalEvent(release, e));
  EXPECT_FALSE(LogicalEvent(Press(kVkShift, 0, kShift), e));
  EXPECT_FALSE(LogicalEvent(Press(kVkCapital, 0), e));
  // Down is true by default, so IsKey alone must rule this event out.
  TKeyEvent other;
  other.IsKey = false;
  EXPECT_FALSE(LogicalEvent(other, e));
}

TEST(InputEvent, CharacterTypedWithItsSystemBytes) {
  // The bytes set next must win over the '?' in Char.
  TKeyEvent e = Press(0, '?');
  SetKeyText(e, "\xE4\xB8\xAD");
  TInputEvent out;
  ASSERT_TRUE(LogicalEvent(e, out));
  EXPECT_EQ(out.Text, "\xE4\xB8\xAD");
  // An Alt number's character comes with Alt's release.
  TKeyEvent alt = Press(kVkMenu, 0x82);
  // out still holds the previous character here, so its text must be replaced, not added to.
  alt.Down = false;
  ASSERT_TRUE(LogicalEvent(alt, out));
  EXPECT_EQ(out.Text, "\xC3\xA9");
}
