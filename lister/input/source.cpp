// An input of the lister: files read in place, streams through their spool.
#include "lister/input/source.h"

#include <algorithm>
#include <string>

namespace {

// PullStream reads what the stream has now (without waiting) into the spool,
// using buffer; returns Data when bytes were kept.
TSourceRead PullStream(TSource& s, unsigned char* buffer, int size, IoError& error) {
  int got = 0;
  switch (SysReadStream(s.Handle, buffer, size, 0, got, error)) {
    case TStreamStep::Waiting: return TSourceRead::Waiting;
    case TStreamStep::End: s.Ended = true; return TSourceRead::End;
    case TStreamStep::Failed: return TSourceRead::Failed;
    case TStreamStep::Data: break;
  }
  int written = 0;
  const IoError e = SysWriteAt(s.Spool, s.Kept, buffer, got, written);
  s.Kept += static_cast<std::uint64_t>(written);
  if (e != 0) {
    // What the spool holds stays readable; the stream is read no further.
    s.SpoolError = e;
    s.Ended = true;
    return written > 0 ? TSourceRead::Data : TSourceRead::End;
  }
  return TSourceRead::Data;
}

// Opened finishes an opening: a stream gets its spool.
IoError Opened(TSource& s) {
  if (s.Kind != TSourceKind::Stream) return 0;
  std::string folder;
  const IoError e = SysCreateSpool(s.Spool, folder);
  if (e == 0) return 0;
  CloseSource(s);
  s.SpoolError = e;
  s.SpoolFolder = folder;
  return kErrorNoSpool;
}

}  // namespace

IoError OpenSource(TSource& s, std::string_view name) {
  CloseSource(s);
  const IoError e = SysOpenSource(std::string(name), s.Handle, s.Kind);
  return e != 0 ? e : Opened(s);
}

IoError TakeStandardInput(TSource& s) {
  CloseSource(s);
  const IoError e = SysTakeStandardInput(s.Handle, s.Kind, s.Start);
  return e != 0 ? e : Opened(s);
}

void CloseSource(TSource& s) {
  if (s.Handle != -1) SysCloseSource(s.Handle);
  if (s.Spool != -1) SysCloseSource(s.Spool);
  s = TSource{};
}

// A file is read at its offset; a stream from its spool once that holds offset
// (read on as far as the bytes asked for, while it has them now).
TSourceRead ReadSourceAt(TSource& s, std::uint64_t offset, unsigned char* buffer, int size, int& got, IoError& error) {
  got = 0;
  if (s.Kind == TSourceKind::File) {
    error = SysReadAt(s.Handle, s.Start + offset, buffer, size, got);
    if (error != 0) return TSourceRead::Failed;
    return got > 0 ? TSourceRead::Data : TSourceRead::End;
  }
  while (s.Kept < offset + static_cast<std::uint64_t>(size) && !s.Ended) {
    const TSourceRead r = PullStream(s, buffer, size, error);
    if (r == TSourceRead::Failed) return r;
    if (r != TSourceRead::Data) break;
  }
  if (offset >= s.Kept) return s.Ended ? TSourceRead::End : TSourceRead::Waiting;
  const int held = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), s.Kept - offset));
  error = SysReadAt(s.Spool, offset, buffer, held, got);
  return error != 0 ? TSourceRead::Failed : TSourceRead::Data;
}

// A stream whose spool failed has lost the bytes that did not fit: it stays ended.
void ReopenEnd(TSource& s) {
  if (s.SpoolError == 0) s.Ended = false;
}

// A name that names nothing for now (a log moved away, its new one not yet
// made) leaves the open file as it is.
TSourceChange SourceChange(const TSource& s, std::string_view name, std::uint64_t reached) {
  if (!IsOpen(s) || s.Kind != TSourceKind::File) return TSourceChange::None;
  const TFileState open = SysStateOfHandle(s.Handle);
  if (!name.empty()) {
    const TFileState named = SysStateOfName(std::string(name));
    if (open.Known && named.Known && (named.Device != open.Device || named.Node != open.Node)) {
      return TSourceChange::Replaced;
    }
  }
  return open.Known && open.Size < s.Start + reached ? TSourceChange::Shrunk : TSourceChange::None;
}
