// The conversion's page flush as the reference model has it; the program
// writes its pages with WritePageLines alone.
#include "app/convert.h"

void FlushPage(TextFile& outFile, TPageLines& page) {
  WritePageLines(outFile, page, 0);
  ClearPage(page);
}
