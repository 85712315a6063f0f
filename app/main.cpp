// topage: converts a text file into a paged .page file and shows it in the lister.
#include "app/program.h"

// main takes no arguments and reads no settings: everything comes from the dialogue.
int main() { return RunProgram(); }
