// Colour escapes in a listed text (-R): the SGR sequences "ESC [ params m",
// whose params are only digits and ';'. They are shown as the colours and
// looks they ask for and take no column; any other escape stays text.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/cell.h"

// The longest SGR sequence taken as one; a longer one stays text.
inline constexpr std::size_t kMaxSgrBytes = 64;

// SgrLength returns the length of the SGR sequence that starts at byte i of
// text, or 0 when none starts there.
std::size_t SgrLength(std::string_view text, std::size_t i);

// ApplySgr changes style as the SGR sequence (ESC to m, as SgrLength found it)
// asks: 0 or an empty number goes back to the terminal's own colours; 1-5
// and 7 set looks, 22-25 and 27 clear them; 30-37, 90-97 and 38;5;N or
// 38;2;R;G;B set the foreground, 39 the default one; 40-47, 100-107, 48 and
// 49 the background alike. Other numbers are passed over, and a 38 or 48
// whose colour is missing or out of range ends the reading.
void ApplySgr(std::string_view sequence, TTextStyle& style);
