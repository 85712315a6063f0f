// The pipe copy: with standard output not a terminal, the listed inputs'
// bytes go to it unchanged, as pagers do.
#pragma once

#include <string_view>

#include "lister/input/sourcefile.h"

enum class TCopyStep : std::uint8_t { Done, Open, Read, Write };

// TCopyResult is how a copy ended: Done, or the step that failed and its I/O
// error number.
struct TCopyResult {
  TCopyStep Step = TCopyStep::Done;
  IoError Error = 0;
};

// CopyInputTo copies every byte of the input name (kStandardInputName for
// standard input) to out, in order, waiting for a stream's bytes as they come.
TCopyResult CopyInputTo(std::string_view name, SysHandle out);

// StandardOutput returns the handle of standard output, where the copy goes.
SysHandle StandardOutput();
