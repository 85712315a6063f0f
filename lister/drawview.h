// Drawing the viewer: the page's rows, the matches marked, and the status
// line, built as one frame on the console and sent with one flush.
#pragma once

#include <cstdint>

#include "lister/viewer.h"

inline constexpr std::uint8_t kPageAttribute = 0x07;    // light grey on black
inline constexpr std::uint8_t kMatchAttribute = 0x1E;   // yellow on blue
inline constexpr std::uint8_t kStatusAttribute = 0x70;  // black on light grey

// DrawViewer draws the whole screen for v and flushes it.
void DrawViewer(const TViewer& v);
