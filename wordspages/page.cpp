// TPageLines: lines go in at the end and come out from the front, in order.
#include "wordspages/page.h"

#include <utility>

// Slot 1 moves into line and the others one slot forward; the last slot keeps
// its string. An empty page yields the empty line.
void TakeFirstLine(TPageLines& page, std::string& line) {
  const int n = page.LineCount;
  if (n == 0) {
    line.clear();
    return;
  }
  line = page.Lines[0];
  for (int k = 1; k < n - 1; ++k) page.Lines[k - 1].swap(page.Lines[k]);
  if (n > 1) page.Lines[n - 2] = page.Lines[n - 1];
  --page.LineCount;
}
