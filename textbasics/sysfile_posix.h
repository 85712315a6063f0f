// The I/O error numbers of the POSIX error numbers (sysfile_posix.cpp), for
// the POSIX side of the code only: a program that opens a file its own way
// reports its failure as the text files do.
#pragma once

#include <string>

#include "textbasics/ioerror.h"

// SysErrnoNumber returns the I/O error number for errno e met while opening,
// creating or naming the file name (the system's bytes). A name that is not
// there is kErrPathNotFound when a folder on the way to it is missing (links
// at its end followed), else kErrFileNotFound.
IoError SysErrnoNumber(int e, const std::string& name);
