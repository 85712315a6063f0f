// The lister's keys: each key code from ReadKeyChar (a pair for keys without a
// character) becomes a command, or goes into the page number or search text
// being typed on the status line.
#pragma once

#include <cstdint>
#include <string>

enum class TCommandKind : std::uint8_t {
  None,          // nothing to do (the status line may have changed)
  NextPage,      // a screenful on within a tall page, else the next page
  PreviousPage,  // a screenful back within a tall page, else the previous page
  RowDown,       // one row on within a tall page, else the next page
  RowUp,         // one row back within a tall page, else the previous page
  FirstPage,
  LastPage,
  GoToPage,      // Number
  Search,        // Text, from the page on screen, forwards or (Backward) backwards;
                 // no Text: the last text again, from the next page that way
  SearchAgain,   // the last text, from the next page in the last search's direction
  SearchReverse, // the last text, from the next page against the last search's direction
  NextFile,
  PreviousFile,
  ShowPosition,  // name, page, byte offset and size as a message
  Help,          // the help screen, until the next key
  SwitchEncoding,  // code page 852 <-> UTF-8
  Reload,        // the open file read again from its start (a stream read on)
  Follow,        // the last page, and new pages as the input grows
  Quit,
};

// TCommand is what one key asks for.
struct TCommand {
  TCommandKind Kind = TCommandKind::None;
  std::int32_t Number = 0;
  std::string Text;
  bool Backward = false;
  bool Arrow = false;  // the key was Right or Left, which scroll sideways when lines are cut
};

// What is being typed: a page number, a search text (/ forwards, ? backwards),
// or the second key of a ':' command.
enum class TEntryKind : std::uint8_t { None, PageNumber, SearchText, Colon };

// TEntry is what is being typed on the status line: the digits of a page
// number, or a search text in UTF-8, each character as it was typed.
struct TEntry {
  TEntryKind Kind = TEntryKind::None;
  std::string Text;
  bool Backward = false;  // a search text typed after '?'
};

// TKey is one key: Code as ReadKeyChar returns it, and Scan, the second code,
// when Code is 0. Text is the UTF-8 of the character typed when the console
// gave it (a character code page 852 lacks comes as kPlaceholderByte with its
// bytes here); empty, the character is Code's in code page 852.
struct TKey {
  std::uint8_t Code = 0;
  std::uint8_t Scan = 0;
  std::string Text = {};
};

inline constexpr std::size_t kMaxPageDigits = 9;
inline constexpr std::size_t kMaxSearchText = 200;  // characters

// Control keys as ReadKeyChar returns them.
inline constexpr std::uint8_t kKeyCtrlB = 2;
inline constexpr std::uint8_t kKeyCtrlF = 6;
inline constexpr std::uint8_t kKeyCtrlG = 7;
inline constexpr std::uint8_t kKeyCtrlN = 14;
inline constexpr std::uint8_t kKeyCtrlP = 16;

// KeyCommand returns the command for key; a key typed into entry changes it.
TCommand KeyCommand(TEntry& entry, TKey key);
