// The lister's run: the inputs named on its command line shown page by page
// on the terminal, or copied to standard output when that is not a terminal.
#pragma once

#include <string>
#include <vector>

// ListerMain reads the command line (the arguments after the program's name,
// UTF-8 on every platform) and lists its inputs; returns the exit code: 0, or
// 2 when the command line is wrong, no input was named, or one could not be
// opened, read or copied.
int ListerMain(const std::vector<std::string>& args);

// StopListerOutOfMemory is the lister's new-handler, which its main installs:
// the terminal is given back, OutOfMemoryLine goes to standard error and the
// program ends with exit code 2. The handler is taken out first, so that an
// allocation that fails on the way ends the program by abort instead.
[[noreturn]] void StopListerOutOfMemory();

// RunViewerLoop draws the open file and takes keys until the viewer quits,
// following the screen's size, finding pages while no key comes, and carrying
// jobs on a slice at a time with a look at the keys at least every kKeyTickMs.
struct TViewer;
class TTerminalCore;
void RunViewerLoop(TTerminalCore& term, TViewer& v);
