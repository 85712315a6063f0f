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
  Search,        // Text, from the page on screen
  SearchAgain,   // the last text, from the page after the one on screen
  Reload,        // the open file read again from its start (a stream read on)
  Follow,        // the last page, and new pages as the input grows
  Quit,
};

// TCommand is what one key asks for.
struct TCommand {
  TCommandKind Kind = TCommandKind::None;
  std::int32_t Number = 0;
  std::string Text;
};

enum class TEntryKind : std::uint8_t { None, PageNumber, SearchText };

// TEntry is a page number or a search text being typed.
struct TEntry {
  TEntryKind Kind = TEntryKind::None;
  std::string Text;
};

// TKey is one key: Code as ReadKeyChar returns it, and Scan, the second code,
// when Code is 0.
struct TKey {
  std::uint8_t Code = 0;
  std::uint8_t Scan = 0;
};

inline constexpr std::size_t kMaxPageDigits = 9;
inline constexpr std::size_t kMaxSearchText = 200;

// KeyCommand returns the command for key; a key typed into entry changes it.
TCommand KeyCommand(TEntry& entry, TKey key);
