// The lister's keys: each logical key event becomes a command through the
// key table (keytable.h), or goes into the page number or search text being
// typed on the status line.
#pragma once

#include <cstdint>
#include <string>

#include "console/inputevent.h"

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
  ToggleMarks,   // the matches of the last search marked, or not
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
// or the second key of a ':' or an Esc command.
enum class TEntryKind : std::uint8_t { None, PageNumber, SearchText, Colon, Escape };

// TEntry is what is being typed on the status line: the digits of a page
// number, or a search text in UTF-8, each character as it was typed.
struct TEntry {
  TEntryKind Kind = TEntryKind::None;
  std::string Text;
  bool Backward = false;  // a search text typed after '?'
};

// TKey is one key as the terminal core gives it. A search text takes its
// text (UTF-8, as typed, even a character code page 852 lacks).
using TKey = TInputEvent;

inline constexpr std::size_t kMaxPageDigits = 9;
inline constexpr std::size_t kMaxSearchText = 200;  // characters

// KeyCommand returns the command for key; a key typed into entry changes it.
// A paste types its text into a page number or search text being typed, as
// far as its characters may be typed there, without its control characters;
// anywhere else it does nothing.
TCommand KeyCommand(TEntry& entry, TKey key);
