// Text files through a 256-byte buffer, with the system's line rules.
#include "textbasics/textfile.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "textbasics/linebreak.h"
#include "textbasics/textfile_sys.h"

namespace {

// BindName sets f up afresh, closed, with the name whole; a name whose first
// byte is 0 is the empty name.
void BindName(TextFile& f, std::string_view name) {
  if (!name.empty() && name.front() == '\0') name = {};
  f.Name.assign(name);
  f.State = TextFileState::Closed;
  f.Handle = -1;
  f.IsStandard = false;
  f.BufferEnd = 0;
  f.BufferPos = 0;
  f.LineEnd = "\r\n";
}

// NameError returns the number of a bound name that no file can have: one
// longer than kMaxFileNameLength (never cut, which could name another file),
// or one with a 0 byte, where the system would end it; 0 otherwise.
IoError NameError(const TextFile& f) {
  if (f.Name.size() > static_cast<std::size_t>(kMaxFileNameLength)) return SysNameTooLongError();
  if (f.Name.find('\0') != std::string::npos) return kErrInvalidName;
  return 0;
}

// CheckState returns the error number of operating on f in a state that is not wanted.
IoError CheckState(const TextFile& f, TextFileState wanted) {
  if (f.State == wanted) return 0;
  if (f.State == TextFileState::Closed) return kErrFileClosed;
  return wanted == TextFileState::Reading ? kErrNotOpenForInput : kErrNotOpenForOutput;
}

// StopOnError ends the program through RunTimeStop when n is not 0.
void StopOnError(IoError n) {
  if (n != 0) RunTimeStop(n);
}

// Refill reads the next piece of the file into the empty buffer; returns the error number.
IoError Refill(TextFile& f) {
  int got = 0;
  const IoError error = SysRead(f.Handle, f.Buffer.data(), kTextBufferSize, got);
  f.BufferPos = 0;
  f.BufferEnd = error == 0 ? got : 0;
  MarkLineBreaks(f.Buffer.data(), f.BufferEnd, f.LineBreaks.data());
  return error;
}

// HasUnread returns true when a byte is unread, refilling an used-up buffer once.
bool HasUnread(TextFile& f) {
  if (f.BufferPos < f.BufferEnd) return true;
  StopOnError(Refill(f));
  return f.BufferPos < f.BufferEnd;
}

// LineBreakAt returns the index of the first LF, CR or 26 in the unread
// buffer, or BufferEnd.
int LineBreakAt(const TextFile& f) { return NextMarkedBreak(f.LineBreaks.data(), f.BufferPos, f.BufferEnd); }

// CollectLine appends at most max bytes before the next line end or 26 to line;
// returns true when it reached the line end or the end of the data.
bool CollectLine(TextFile& f, std::string& line, std::size_t max) {
  while (HasUnread(f)) {
    const int stop = LineBreakAt(f);
    std::size_t count = static_cast<std::size_t>(stop - f.BufferPos);
    bool atBreak = stop < f.BufferEnd;
    if (count > max) {
      count = max;
      atBreak = false;
    }
    if (line.size() + count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      RunTimeStop(kErrOutOfMemory);  // longer than a string can count
    }
    line.append(reinterpret_cast<const char*>(f.Buffer.data()) + f.BufferPos, count);
    f.BufferPos += static_cast<int>(count);
    max -= count;
    if (atBreak) return true;
    if (max == 0) return false;
  }
  return true;
}

// PassLineEnd consumes LF, CR or CR LF; nothing at the end of the data or before a 26.
void PassLineEnd(TextFile& f) {
  if (!HasUnread(f)) return;
  const unsigned char c = f.Buffer[static_cast<std::size_t>(f.BufferPos)];
  if (c == kLF) {
    ++f.BufferPos;
  } else if (c == kCR) {
    ++f.BufferPos;
    if (HasUnread(f) && f.Buffer[static_cast<std::size_t>(f.BufferPos)] == kLF) ++f.BufferPos;
  }
}

// FlushBuffer hands the buffered bytes to the system and empties the buffer.
void FlushBuffer(TextFile& f) {
  if (f.BufferEnd == 0) return;
  const int size = f.BufferEnd;
  f.BufferEnd = 0;
  StopOnError(SysWrite(f.Handle, f.Buffer.data(), size));
}

// PutBytes adds bytes to the write buffer, handing each full buffer to the system.
void PutBytes(TextFile& f, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = BufferRoom(f);
    const std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::memcpy(f.Buffer.data() + f.BufferEnd, bytes.data(), count);
    f.BufferEnd += static_cast<int>(count);
    bytes.remove_prefix(count);
    if (f.BufferEnd == kTextBufferSize && !bytes.empty()) FlushBuffer(f);
  }
}

// BindOpen makes f open in state on handle; a standard handle is never closed.
void BindOpen(TextFile& f, SysHandle handle, TextFileState state, bool standard) {
  f.Handle = handle;
  f.IsStandard = standard;
  f.State = state;
}

}  // namespace

std::string TemporaryFileName(std::string_view fileName, std::uint64_t seed) {
  constexpr std::size_t kRoom = kMaxNameInFolder - 1 - kTemporaryRandom;
  constexpr unsigned char kContinuationMask = 0xC0;
  constexpr unsigned char kContinuation = 0x80;
  std::size_t keep = fileName.size();
  if (keep > kRoom) {
    keep = kRoom;
    while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & kContinuationMask) == kContinuation) --keep;
  }
  std::string name(fileName.substr(0, keep));
  name += kTemporarySeparator;
  return name + TemporaryLetters(seed);
}

std::string TemporaryLetters(std::uint64_t seed) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint64_t state = seed;
  std::string letters;
  for (int i = 0; i < kTemporaryRandom; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;  // a 64-bit linear congruential step
    letters += kLetters[(state >> 33) % (sizeof kLetters - 1)];
  }
  return letters;
}

IoError OpenTextError(TextFile& f, std::string_view name) {
  BindName(f, name);
  if (f.Name.empty()) {
    BindOpen(f, SysStandardInput(), TextFileState::Reading, true);
    return 0;
  }
  if (const IoError error = NameError(f); error != 0) return error;
  SysHandle handle = -1;
  const IoError error = SysOpenForReading(f.Name, handle);
  if (error == 0) BindOpen(f, handle, TextFileState::Reading, false);
  return error;
}

bool OpenTextForReading(TextFile& f, std::string_view name) {
  return OpenTextError(f, name) == 0;
}

void CreateTextForWriting(TextFile& f, std::string_view name, const TextFile* source) {
  BindName(f, name);
  if (f.Name.empty()) {
    BindOpen(f, SysStandardOutput(), TextFileState::Writing, true);
    return;
  }
  StopOnError(NameError(f));
  // Registered before the first new file exists, so that no end comes between.
  static const bool removalRegistered = (RegisterEndCleanup(RemovePendingTextFiles), true);
  (void)removalRegistered;
  SysHandle handle = -1;
  const bool fromFile = source != nullptr && source->State == TextFileState::Reading && !source->IsStandard;
  StopOnError(SysCreateForWriting(f.Name, fromFile ? source->Handle : kNoSysHandle, handle));
  BindOpen(f, handle, TextFileState::Writing, false);
}

// The caller's storage is reused: the program stops on any failure, so a line
// half read is never seen.
void ReadTextLine(TextFile& f, std::string& line) {
  line.clear();
  ReadTextLinePart(f, line, std::numeric_limits<std::size_t>::max());
}

bool ReadTextLinePart(TextFile& f, std::string& part, std::size_t maxBytes) {
  StopOnError(CheckState(f, TextFileState::Reading));
  const bool complete = CollectLine(f, part, maxBytes);
  if (complete) PassLineEnd(f);
  return complete;
}

void StopNotReading(const TextFile& f) { RunTimeStop(CheckState(f, TextFileState::Reading)); }

bool TextAtEnd(TextFile& f) {
  StopOnError(CheckState(f, TextFileState::Reading));
  if (!HasUnread(f)) return true;
  return f.Buffer[static_cast<std::size_t>(f.BufferPos)] == kEndOfData;
}

// FillsBufferOnce returns true when line, written to the file f, fills the
// buffer with its own bytes and then fits, with its two-byte line end, in the
// emptied buffer: the usual way a line of a file goes over a buffer's end.
bool FillsBufferOnce(const TextFile& f, std::string_view line) {
  const std::size_t room = BufferRoom(f);
  return PutsLinesInBuffer(f) && line.size() >= room &&
         line.size() - room + 2 <= static_cast<std::size_t>(kTextBufferSize);
}

void WriteLineThroughBuffer(TextFile& f, std::string_view line) {
  StopOnError(CheckState(f, TextFileState::Writing));
  if (FillsBufferOnce(f, line)) {
    const std::size_t room = BufferRoom(f);
    std::memcpy(f.Buffer.data() + f.BufferEnd, line.data(), room);
    f.BufferEnd = kTextBufferSize;
    FlushBuffer(f);
    PutLineInRoom(f, line.substr(room));
    return;
  }
  PutBytes(f, line);
  for (const char c : f.LineEnd) {  // two bytes: stored one by one rather than copied
    if (f.BufferEnd == kTextBufferSize) FlushBuffer(f);
    f.Buffer[static_cast<std::size_t>(f.BufferEnd++)] = static_cast<unsigned char>(c);
  }
  if (f.IsStandard) FlushBuffer(f);
}

// Standard output gets the buffer at once, as after a whole line.
void WriteTextPart(TextFile& f, std::string_view bytes) {
  StopOnError(CheckState(f, TextFileState::Writing));
  PutBytes(f, bytes);
  if (f.IsStandard) FlushBuffer(f);
}

void CloseTextFile(TextFile& f) {
  if (f.State == TextFileState::Closed) RunTimeStop(kErrFileClosed);
  if (f.State == TextFileState::Writing) FlushBuffer(f);
  const SysHandle handle = f.Handle;
  const bool finish = f.State == TextFileState::Writing;
  f.Handle = -1;
  f.State = TextFileState::Closed;
  if (f.IsStandard) return;
  if (finish) {
    StopOnError(SysFinishWriting(handle));
  } else {
    SysClose(handle);
  }
}
