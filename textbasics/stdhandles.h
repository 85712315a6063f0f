// The standard descriptors a program starts with.
#pragma once

// SysOpenClosedStandardHandles opens the null device, for reading, on each of
// standard input, output and error that is closed, so that no file the
// program opens later takes its number (and the program reads its own pipe or
// writes into a file as if it were its output): a closed input reads as
// ended, a write to a closed output fails as before. Called first thing in
// main.
void SysOpenClosedStandardHandles();
