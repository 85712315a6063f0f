// The run-time stop: ends the program after a failed text-file operation,
// with the "Runtime error" message on standard output and the number as exit
// code. It keeps the one list of clean-ups that every abnormal end runs.
#pragma once

#include "textbasics/ioerror.h"

// RunTimeStop runs the registered clean-ups (newest first), writes the message
// and its back-trace to standard output with CR LF, and ends the process with n.
[[noreturn]] void RunTimeStop(IoError n);

// StopOnOutOfMemory is RunTimeStop with kErrOutOfMemory, as a new-handler:
// topage installs it in its main, so that a string that cannot grow stops
// the program with 203.
[[noreturn]] void StopOnOutOfMemory();

// ReserveStopMemory sets aside a little memory, which ReleaseStopMemory gives
// back when the program has run out, so that the clean-ups and the message of
// its end find what they need. A main that installs a new-handler calls it
// once, right after.
void ReserveStopMemory();

// ReleaseStopMemory gives back the memory that ReserveStopMemory set aside,
// if any is left.
void ReleaseStopMemory();

// The clean-ups: at most kMaxStopCleanups are kept at a time, and each
// registration runs at most once, whichever end comes first.
inline constexpr int kMaxStopCleanups = 8;

// RegisterStopCleanup adds a clean-up that only RunTimeStop runs, before its
// message (the console registers its terminal restore here).
void RegisterStopCleanup(void (*cleanup)());

// RegisterEndCleanup adds an async-signal-safe clean-up that every abnormal
// end runs: RunTimeStop, an ending signal's handler (through RunEndCleanups)
// and exit (the first registration puts RunEndCleanups in atexit).
void RegisterEndCleanup(void (*cleanup)());

// UnregisterStopCleanup removes every registration of cleanup.
void UnregisterStopCleanup(void (*cleanup)());

// RunEndCleanups runs the clean-ups of RegisterEndCleanup not yet run, newest
// first. It is async-signal-safe (no allocation, no lock) and may run on a
// thread of its own beside the main flow.
void RunEndCleanups();
