// The lister's one key table: each row holds keys (a key, or a prefix key
// and a key), the command they give and the row's line on the help screen.
// The table drives the dispatch (viewkeys.cpp) and the help screen
// (helptext.cpp); a test holds Morvelin(1) and the README to it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/inputevent.h"
#include "lister/view/viewkeys.h"

// The key a binding's key comes after: none, Esc (as in less), or ':'.
enum class TKeyPrefix : std::uint8_t { None, Esc, Colon };

// What a binding starts instead of giving a command at once.
enum class TBindingStart : std::uint8_t { None, PageNumber, SearchForward, SearchBackward };

// TKeySpec is one key of the table: a named key, or the character typed
// (with kModCtrl: the control key of that letter), or any digit.
struct TKeySpec {
  TKeyName Key = TKeyName::None;
  std::string_view Text = {};
  std::uint8_t Mods = 0;
  TKeyPrefix Prefix = TKeyPrefix::None;
  bool Digits = false;
};

inline constexpr std::size_t kMaxBindingKeys = 7;

// TKeyBinding is one row: its keys (the unused ones empty), what they do and
// the help screen's description (code page 852).
struct TKeyBinding {
  std::array<TKeySpec, kMaxBindingKeys> Keys;
  TCommandKind Command = TCommandKind::None;
  TBindingStart Start = TBindingStart::None;
  std::string_view Help;
};

// KeyBindings returns the table, in the order of the help screen.
std::span<const TKeyBinding> KeyBindings();

// IsUsed returns false for an empty key slot of a row.
bool IsUsed(const TKeySpec& key);

// Matches returns true when event, after prefix, is key.
bool Matches(const TKeySpec& key, TKeyPrefix prefix, const TInputEvent& event);

// DocLabel returns the key's name as the manual and the README write it
// ("Page Down", "Ctrl+F", "Esc u", ":n", "digits").
std::string DocLabel(const TKeySpec& key);

// HelpLabel returns the key's name on the help screen (code page 852).
std::string HelpLabel(const TKeySpec& key);
