// The help screen's text: every key of the lister, in Hungarian, as code page
// 852 bytes. Bytes 24 to 27 show as the arrows of the arrow keys.
#pragma once

#include <span>
#include <string_view>

// HelpLines returns the help screen's lines, top to bottom.
std::span<const std::string_view> HelpLines();
