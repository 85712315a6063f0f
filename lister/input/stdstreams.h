// The lister's standard output and standard error: whether they are a
// terminal, and writing a message to standard error. One implementation per
// platform (stdstreams_posix.cpp, stdstreams_win32.cpp).
#pragma once

#include <string_view>

// SysOutputIsTerminal returns true when standard output is a terminal.
bool SysOutputIsTerminal();

// SysErrorIsTerminal returns true when standard error is a terminal.
bool SysErrorIsTerminal();

// SysWriteError writes bytes to standard error: UTF-8 text when it is a
// terminal, the bytes as they are otherwise.
void SysWriteError(std::string_view bytes);

// SysWriteOutput writes bytes to standard output as SysWriteError does to
// standard error.
void SysWriteOutput(std::string_view bytes);

// SysTextIsUtf8 returns true when the system's text is UTF-8: under a UTF-8
// locale on POSIX (LC_ALL, LC_CTYPE, LANG), always on Windows.
bool SysTextIsUtf8();

// SysTerminalCanDraw returns true when the terminal can move its cursor: on
// POSIX when TERM is set and is not "dumb"; always in a Windows console.
bool SysTerminalCanDraw();

// SysInputIsTerminal returns true when standard input is a terminal.
bool SysInputIsTerminal();
