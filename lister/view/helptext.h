// The help screen's text and the keys of --help: every row of the key table
// (keytable.h), in Hungarian, as code page 852 bytes. Bytes 24 to 27 show
// as the arrows of the arrow keys.
#pragma once

#include <string>
#include <vector>

// KeyLines returns a line per row of the key table: its keys, then what they do.
std::vector<std::string> KeyLines();

// HelpLines returns the help screen's lines, top to bottom: the title, the
// key lines, what Right and Left do with -S, and the keys that stop a walk.
std::vector<std::string> HelpLines();
