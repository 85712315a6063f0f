// Reading a listed file at any offset: one implementation per platform
// (sourcefile_posix.cpp, sourcefile_win32.cpp). Files are opened and closed
// with SysOpenForReading and SysClose of the text-file layer.
#pragma once

#include <cstdint>

#include "textbasics/textfile_sys.h"

// SysReadAt reads at most size bytes starting at offset; got is 0 at the end
// of the data. Returns the I/O error number (0 on success).
IoError SysReadAt(SysHandle handle, std::uint64_t offset, unsigned char* buffer, int size, int& got);
