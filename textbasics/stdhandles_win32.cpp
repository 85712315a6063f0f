// Closed standard handles on Windows: a missing standard handle is already
// INVALID_HANDLE_VALUE or 0, which no file the program opens can take, so
// there is nothing to guard.
#include "textbasics/stdhandles.h"

void SysOpenClosedStandardHandles() {}
