// The pipe copy: with standard output not a terminal, the listed files' bytes
// go to it unchanged, as pagers do.
#pragma once

#include <string_view>

#include "textbasics/textfile_sys.h"

enum class TCopyStep : std::uint8_t { Done, Open, Read, Write };

// TCopyResult is how a copy ended: Done, or the step that failed and its I/O
// error number.
struct TCopyResult {
  TCopyStep Step = TCopyStep::Done;
  IoError Error = 0;
};

// CopyFileTo copies every byte of the file name to out, in order.
TCopyResult CopyFileTo(std::string_view name, SysHandle out);
