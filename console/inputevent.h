// Input as logical events: a named key with its modifiers, text as UTF-8, a
// mouse button or wheel, a resize, a bracketed paste. Both consoles' key
// events (keyrules.h: the terminal decoder's and the Win32 console's input
// records) become these.
#pragma once

#include <cstdint>
#include <string>

#include "console/keyrules.h"

enum class TInputKind : std::uint8_t { None, Key, Text, Mouse, Resize, Paste, Ended };

// The keys that have a name rather than a character.
enum class TKeyName : std::uint8_t {
  None, Enter, Escape, Backspace, Tab, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// Modifier bits.
inline constexpr std::uint8_t kModShift = 1;
inline constexpr std::uint8_t kModCtrl = 2;
inline constexpr std::uint8_t kModAlt = 4;

// TInputEvent is one logical event. A Key event names the key; a Text event
// holds the character typed (UTF-8; a control key as its letter with
// kModCtrl); Mouse holds the button (1-3: left, middle, right; 4, 5: wheel
// up, down; 6, 7: left, right) at Col, Row, and whether it was let go;
// Resize the new size in Col, Row; Paste the text pasted. Ended: the input
// has ended, and no event can come.
struct TInputEvent {
  TInputKind Kind = TInputKind::None;
  TKeyName Key = TKeyName::None;
  std::uint8_t Mods = 0;
  std::string Text;
  int Button = 0;
  bool Released = false;
  int Col = 0;
  int Row = 0;
};

// KeyEvent and TextEvent build the events of a named key and of a character.
TInputEvent KeyEvent(TKeyName key, std::uint8_t mods = 0);
TInputEvent TextEvent(std::string text, std::uint8_t mods = 0);

// LogicalEvent turns a console key event into a logical one; false for an
// event that is none (a release, a modifier or lock key alone).
bool LogicalEvent(const TKeyEvent& event, TInputEvent& out);
