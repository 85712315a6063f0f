// The pipe copy: read a block, write it, until the end of the file.
#include "lister/pipecopy.h"

#include <string>
#include <vector>

namespace {

constexpr int kCopyBlock = 1 << 16;

// CopyOpenFile copies from the open handle in to out, block by block.
TCopyResult CopyOpenFile(SysHandle in, SysHandle out) {
  std::vector<unsigned char> block(kCopyBlock);
  for (;;) {
    int got = 0;
    const IoError readError = SysRead(in, block.data(), kCopyBlock, got);
    if (readError != 0) return {TCopyStep::Read, readError};
    if (got == 0) return {};
    const IoError writeError = SysWrite(out, block.data(), got);
    if (writeError != 0) return {TCopyStep::Write, writeError};
  }
}

}  // namespace

// CopyFileTo opens name, copies it to out, and closes it.
TCopyResult CopyFileTo(std::string_view name, SysHandle out) {
  SysHandle in = -1;
  const IoError openError = SysOpenForReading(std::string(name), in);
  if (openError != 0) return {TCopyStep::Open, openError};
  const TCopyResult result = CopyOpenFile(in, out);
  SysClose(in);
  return result;
}
