// Drawing the viewer: the page's rows, the matches marked, and the status
// line, rendered from the viewer's state into a frame of cells, which the
// terminal core presents at once.
#pragma once

#include <cstdint>

#include "console/cell.h"
#include "console/frame.h"
#include "lister/view/viewer.h"

// The page's text, the help and the rows below the page's end are drawn in
// the terminal's own colours (as less draws them), or in those its colour
// escapes ask for (-R); the matches and the status line in their own.
inline constexpr TTextStyle kPageStyle = kTerminalColours;
inline constexpr std::uint8_t kMatchAttribute = 0x1E;   // yellow on blue
inline constexpr std::uint8_t kStatusAttribute = 0x70;  // black on light grey

// DrawViewer renders the whole screen for v into frame (every text row,
// blank below the page's end, and the status line; or the help screen, or
// the binary question), the cursor included; the frame takes v's size.
void DrawViewer(const TViewer& v, TFrame& frame);
