// topage's start: the command line read, then help, the version, a refusal,
// or the dialogue.
#pragma once

#include <string>
#include <vector>

// TopageMain reads the arguments after the program's name (the system's
// bytes; UTF-8 on Windows) and returns the exit code: 0 after help or the
// version (on standard output; 1 when it could not be written), kExitUsage
// after a refusal (the usage on standard error), else RunProgram's.
int TopageMain(const std::vector<std::string>& args);
