// The Win32 console's mouse input records in the form of logical events. The
// record's fields are passed as plain numbers, so that the conversion is the
// same, and tested, on every system.
#pragma once

#include <cstdint>
#include <vector>

#include "console/inputevent.h"

// The record's fields that matter: the Win32 values.
inline constexpr std::uint32_t kWinLeftButton = 0x0001;    // FROM_LEFT_1ST_BUTTON_PRESSED
inline constexpr std::uint32_t kWinRightButton = 0x0002;   // RIGHTMOST_BUTTON_PRESSED
inline constexpr std::uint32_t kWinMiddleButton = 0x0004;  // FROM_LEFT_2ND_BUTTON_PRESSED
inline constexpr std::uint32_t kWinMouseMoved = 0x0001;    // MOUSE_MOVED
inline constexpr std::uint32_t kWinDoubleClick = 0x0002;   // DOUBLE_CLICK
inline constexpr std::uint32_t kWinWheeled = 0x0004;       // MOUSE_WHEELED
inline constexpr std::uint32_t kWinHWheeled = 0x0008;      // MOUSE_HWHEELED

// TWinMouseRecord is a MOUSE_EVENT_RECORD's fields, its position made 1-based
// in the window (Col, Row).
struct TWinMouseRecord {
  std::uint32_t ButtonState = 0;
  std::uint32_t ControlKeys = 0;
  std::uint32_t Flags = 0;
  int Col = 1;
  int Row = 1;
};

// AppendMouseEvents appends the events of one record: a press or release for
// each of the three buttons whose state differs from held (which it then
// updates), or one wheel step (buttons 4, 5 up, down; 6, 7 left, right, as a
// terminal reports them). A move alone gives nothing.
void AppendMouseEvents(const TWinMouseRecord& record, std::uint32_t& held, std::vector<TInputEvent>& out);
