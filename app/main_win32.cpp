// topage.exe: converts a text file into a paged .page file and shows it in the
// lister. The arguments are taken as the system has them, in UTF-16, and
// handed on in UTF-8, whatever the ANSI code page.
#include "app/topagemain.h"
#include "textbasics/sysname.h"

int main() { return TopageMain(SystemArguments()); }
