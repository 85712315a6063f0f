// The conversion's page flush as the reference model has it; the program
// writes its pages with WritePageLines alone.
#include "app/convert.h"

void FlushPage(TextFile& OutFile, TPageLines& Page) {
  WritePageLines(OutFile, Page, 0);
  ClearPage(Page);
}
