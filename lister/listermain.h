// The lister's run: the files named on its command line shown page by page on
// the terminal, or copied to standard output when that is not a terminal.
#pragma once

#include <string>
#include <vector>

// ListerMain lists the files names; returns the exit code: 0, or 2 when no
// file was named or one could not be opened, read or copied.
int ListerMain(const std::vector<std::string>& names);

// RunViewerLoop draws the open file and takes keys until the viewer quits,
// following the screen's size and finding pages while no key comes.
struct TViewer;
void RunViewerLoop(TViewer& v);
