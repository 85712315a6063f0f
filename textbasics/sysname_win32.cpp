// Names on Windows: UTF-8 on their way to the wide calls.
#include "textbasics/sysname.h"

#include "textbasics/codepage.h"

bool SystemNamesAreUtf8() { return true; }

std::string SystemName(std::string_view name) { return Cp852ToUtf8(name); }
