// The I/O error numbers of Windows' own error numbers (sysfile_win32.cpp),
// for the Windows side of the code only.
#pragma once

#include <cstdint>
#include <string>

#include "textbasics/ioerror.h"

// SysErrorNumber returns the I/O error number for a system error number of
// Windows (GetLastError): 19 to 31 become 150 to 162; a sharing violation, a
// folder not empty and a name that exists become kErrAccessDenied; a full
// disk kErrWriteFailed; others stay as they are.
IoError SysErrorNumber(std::uint32_t systemError);

// IsDeviceName returns true when the system takes name for a device, such as
// NUL, CON or COM1, in any folder.
bool IsDeviceName(const std::wstring& name);
