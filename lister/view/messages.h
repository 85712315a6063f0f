// The lister's messages on standard error, and file names made fit for the
// screen (code page 852 cells) and for a terminal (UTF-8, no control bytes).
#pragma once

#include <string>
#include <string_view>

#include "textbasics/ioerror.h"

// UsageLine returns the usage line with its line end, in UTF-8 when utf8 is
// true, in code page 852 otherwise.
std::string UsageLine(bool utf8);

// OpenFailureLine returns the line saying that name cannot be opened, and why
// (I/O error number e).
std::string OpenFailureLine(std::string_view name, IoError e, bool utf8);

// SpoolFailureLine returns the line saying that the spool of the stream name
// could not be made in folder (error kErrorNoSpool), or took no more bytes
// (kErrorSpoolWrite), for the I/O error cause.
std::string SpoolFailureLine(std::string_view name, IoError error, IoError cause, std::string_view folder, bool utf8);

// FailureReason returns the Hungarian words for I/O error e (code page 852).
std::string FailureReason(IoError e);

// CopyFailureLine returns the line saying that name could not be read or
// copied to standard output whole.
std::string CopyFailureLine(std::string_view name, bool readFailed, IoError e, bool utf8);

// OutOfMemoryLine returns the line saying that the lister ran out of memory.
std::string OutOfMemoryLine(bool utf8);

// RefusedOptionLine returns the line saying that the option arg is not known.
std::string RefusedOptionLine(std::string_view arg, bool utf8);

// HelpText returns the usage with every option and key.
std::string HelpText(bool utf8);

// NameForScreen returns name as code page 852 bytes (standard input's name
// becomes the words for it): the characters of a UTF-8
// name that code page 852 has become its bytes, others '?'; a name that is not
// UTF-8 stays as it is.
std::string NameForScreen(std::string_view name);

// NameForTerminal returns name fit to be written to a UTF-8 terminal: valid
// UTF-8 characters stay, control characters and stray bytes become the
// glyphs of their bytes.
std::string NameForTerminal(std::string_view name);
