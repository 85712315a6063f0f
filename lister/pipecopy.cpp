// The pipe copy: read a block, write it, until the end of the input.
#include "lister/pipecopy.h"

#include <string>
#include <vector>

#include "lister/input/source.h"
#include "textbasics/sysfile.h"

namespace {

constexpr int kCopyBlock = 1 << 16;
constexpr int kWaitAsLongAsItTakes = -1;

// CopyOpenInput copies from the open handle in to out, block by block.
TCopyResult CopyOpenInput(SysHandle in, SysHandle out) {
  std::vector<unsigned char> block(kCopyBlock);
  for (;;) {
    int got = 0;
    IoError readError = 0;
    switch (SysReadStream(in, block.data(), kCopyBlock, kWaitAsLongAsItTakes, got, readError)) {
      case TStreamStep::Waiting: continue;
      case TStreamStep::End: return {};
      case TStreamStep::Failed: return {TCopyStep::Read, readError};
      case TStreamStep::Data: break;
    }
    const IoError writeError = SysWrite(out, block.data(), got);
    if (writeError != 0) return {TCopyStep::Write, writeError};
  }
}

}  // namespace

TCopyResult CopyInputTo(std::string_view name, SysHandle out) {
  if (name == kStandardInputName) return CopyOpenInput(SysStandardInput(), out);
  SysHandle in = -1;
  TSourceKind kind = TSourceKind::File;
  const IoError openError = SysOpenSource(std::string(name), in, kind);
  if (openError != 0) return {TCopyStep::Open, openError};
  const TCopyResult result = CopyOpenInput(in, out);
  SysCloseSource(in);
  return result;
}

SysHandle StandardOutput() { return SysStandardOutput(); }
