// The line editor: turns key codes into one edited line, with the bytes to
// echo for each key. Typing overwrites; there is no insert mode.
#pragma once

#include <cstdint>
#include <string>

#include "console/keycodes.h"

// The longest line the editor takes (the stream's 256 bytes less CR LF).
inline constexpr int kMaxEditedLine = 254;

// TLineEdit is one line being edited.
struct TLineEdit {
  std::string Line;
  int Position = 0;        // edit position, 0 .. length
  bool AfterZero = false;  // the last code was the 0 of a pair
  bool Done = false;       // Enter ended the line
};

// EditLineKey applies one key code to the line; returns the bytes to echo.
std::string EditLineKey(TLineEdit& edit, std::uint8_t code);
