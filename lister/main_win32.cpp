// Morvelin.exe: the paged lister. The arguments are taken as the system has
// them, in UTF-16, and handed on in UTF-8, whatever the ANSI code page.
#include "lister/listermain.h"
#include "textbasics/sysname.h"

int main() { return ListerMain(SystemArguments()); }
