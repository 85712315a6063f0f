// Drawing the viewer: the page's rows, the matches marked, and the status
// line, built as one frame on the console and sent with one flush.
#pragma once

#include <cstdint>

#include "console/cell.h"
#include "lister/viewer.h"

// The page's text, the help and the rows below the page's end are drawn in
// the terminal's own colours (as less draws them), or in those its colour
// escapes ask for (-R); the matches and the status line in their own.
inline constexpr TTextStyle kPageStyle = kTerminalColours;
inline constexpr std::uint8_t kMatchAttribute = 0x1E;   // yellow on blue
inline constexpr std::uint8_t kStatusAttribute = 0x70;  // black on light grey

// DrawViewer draws the whole screen for v (every text row, blank below the
// page's end, and the status line; or the help screen, or the binary
// question) and presents it as one frame.
void DrawViewer(const TViewer& v);
