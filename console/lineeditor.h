// The line editor: turns key codes into one edited line, with the bytes to
// echo for each key. Typing overwrites; there is no insert mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keycodes.h"

// The longest line the editor shows (the stream's 256 bytes less CR LF).
// Characters typed past it are counted, not shown, and the first
// kKeptBeyondLine of them kept, so that a line typed longer never reads as
// a shorter one: the system's bytes then run past any file name's limit.
inline constexpr int kMaxEditedLine = 254;
inline constexpr int kKeptBeyondLine = 2;

// TLineEdit is one line being edited.
struct TLineEdit {
  std::string Line;        // the shown byte of each character; CR LF once done
  std::vector<std::string> Texts;  // the system's bytes of each character
  std::vector<std::string> BeyondTexts;  // the first characters past kMaxEditedLine
  int Beyond = 0;          // how many characters were typed past kMaxEditedLine
  int Position = 0;        // edit position, 0 .. length
  bool AfterZero = false;  // the last code was the 0 of a pair
  bool Done = false;       // Enter ended the line
};

// EditLineKey applies one key code to the line; returns the bytes to echo.
// text is the system's bytes of the character typed; empty: those of code
// (SystemName of sysname.h).
std::string EditLineKey(TLineEdit& edit, std::uint8_t code, std::string_view text = {});

// EditedText returns the line as the system's bytes: the text of each
// character (those kept past kMaxEditedLine too), and CR LF once the line is
// done.
std::string EditedText(const TLineEdit& edit);
