// The run-time stop: ends the program after a failed text-file operation,
// with the "Runtime error" message on standard output and the number as exit code.
#pragma once

#include "textbasics/ioerror.h"

// RunTimeStop removes the new files of the text files being written, runs the
// registered clean-ups (newest first), writes the message
// and its back-trace to standard output with CR LF, and ends the process with n.
[[noreturn]] void RunTimeStop(IoError n);

// RegisterStopCleanup adds a clean-up that RunTimeStop runs before its message
// (the console registers its terminal restore here). At most 8 are kept.
void RegisterStopCleanup(void (*cleanup)());

// UnregisterStopCleanup removes every registration of cleanup.
void UnregisterStopCleanup(void (*cleanup)());
