// Text files: line-by-line reading and writing through a 256-byte buffer,
// with the system's line rules (LF, CR, CR LF end a line; byte 26 ends the data).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textbasics/linebreak.h"
#include "textbasics/runtimestop.h"
#include "textbasics/sysfile.h"

enum class TextFileState : std::uint8_t { Closed, Reading, Writing };

inline constexpr int kTextBufferSize = 256;
inline constexpr int kMaxFileNameLength = 255;
static_assert(kTextBufferSize == 64 * kLineBreakWords, "one bit of the line-end map per byte of the buffer");

// TextFile is the handle record of one text file. It is owned by its caller
// and never copied.
struct TextFile {
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::string Name;  // the bound name, the system's bytes (sysname.h)
  TextFileState State = TextFileState::Closed;
  SysHandle Handle = -1;
  bool IsStandard = false;  // bound to standard input or output: never closed
  std::array<unsigned char, kTextBufferSize> Buffer{};
  int BufferEnd = 0;  // fill level
  int BufferPos = 0;  // next unread byte when reading
  // When reading, bit k % 64 of word k / 64 is set when Buffer[k] ends a line
  // (LF, CR or 26); marked once when the buffer is filled.
  std::array<std::uint64_t, kLineBreakWords> LineBreaks{};
  std::string LineEnd = "\r\n";
};

// OpenTextForReading binds name and opens the existing file; returns true on
// success. On failure f is closed, holds no handle, and nothing is shown. Only
// a file on disk opens; a name longer than kMaxFileNameLength never does.
bool OpenTextForReading(TextFile& f, std::string_view name);

// OpenTextError is OpenTextForReading that returns the I/O error number instead
// (0 when f is now open for reading).
IoError OpenTextError(TextFile& f, std::string_view name);

// CreateTextForWriting binds name and opens a new file for writing, which
// takes the name's place when CloseTextFile has written it whole; until then
// a file of that name stays as it was (but for the cases that SysCreateForWriting
// writes in place). A new file's permissions are narrowed to those of the file
// that source reads, when one is given. Stops the program on failure, and
// before anything is created when the name is longer than kMaxFileNameLength.
void CreateTextForWriting(TextFile& f, std::string_view name, const TextFile* source = nullptr);

// ReadTextLine replaces line with the next line of f, without its line end.
// At the end of the data it yields the empty line and consumes nothing.
void ReadTextLine(TextFile& f, std::string& line);

// ReadTextLinePart appends at most maxBytes bytes of the current line to part;
// once the line's last byte is taken it passes the line end and returns true,
// so that the next call starts the next line. A long line can so be read in
// pieces; at the end of the data it appends nothing and returns true.
bool ReadTextLinePart(TextFile& f, std::string& part, std::size_t maxBytes);

// StopNotReading stops the program with the error number of reading f, which
// is not open for reading.
[[noreturn]] void StopNotReading(const TextFile& f);

// TakeBufferedLine sets line to the rest of the current line that stands in
// f's buffer, as a view that is good until f is read again, and passes it. It
// returns true when that is all of the line: its end was there too and is
// passed. Otherwise the line goes on past the buffer (or ends with a CR that is
// the buffer's last byte), and ReadTextLinePart reads the rest of it. At the
// end of the data and before a 26, line is empty and false is returned.
inline bool TakeBufferedLine(TextFile& f, std::string_view& line) {
  if (f.State != TextFileState::Reading) StopNotReading(f);
  const unsigned char* bytes = f.Buffer.data();
  const int start = f.BufferPos;
  const int stop = NextMarkedBreak(f.LineBreaks.data(), start, f.BufferEnd);
  line = std::string_view(reinterpret_cast<const char*>(bytes) + start, static_cast<std::size_t>(stop - start));
  f.BufferPos = stop;
  if (stop == f.BufferEnd) return false;
  if (bytes[stop] == kLF) {
    f.BufferPos = stop + 1;
    return true;
  }
  if (bytes[stop] == kCR) {  // it may have an LF after it in the next buffer
    if (stop + 1 == f.BufferEnd) return false;
    f.BufferPos = stop + (bytes[stop + 1] == kLF ? 2 : 1);
    return true;
  }
  return stop != start;  // a 26 right away: the data is over
}

// TextAtEnd returns true when no byte is left or the next byte is 26.
bool TextAtEnd(TextFile& f);

// WriteLineThroughBuffer is WriteTextLine for every case: a line that does
// not fit in the buffer's room, standard output, or a file not open for writing.
void WriteLineThroughBuffer(TextFile& f, std::string_view line);

// BufferRoom returns how many more bytes f's buffer takes before it is full.
inline std::size_t BufferRoom(const TextFile& f) { return static_cast<std::size_t>(kTextBufferSize - f.BufferEnd); }

// PutsLinesInBuffer returns true when f's lines can go straight into its buffer
// with PutLineInRoom: a file, not standard output, open for writing, whose line
// end is two bytes.
inline bool PutsLinesInBuffer(const TextFile& f) {
  return f.State == TextFileState::Writing && !f.IsStandard && f.LineEnd.size() == 2;
}

// PutLineInRoom adds the line and its two-byte line end to f's buffer, which
// has room for both: a few stores and one copy. The line end goes after the
// room the line will take, and the line is copied last.
inline void PutLineInRoom(TextFile& f, std::string_view line) {
  unsigned char* end = f.Buffer.data() + f.BufferEnd;
  f.BufferEnd += static_cast<int>(line.size() + 2);
  end[line.size()] = static_cast<unsigned char>(f.LineEnd[0]);
  end[line.size() + 1] = static_cast<unsigned char>(f.LineEnd[1]);
  std::memcpy(end, line.data(), line.size());
}

// WriteTextLine writes the line's bytes unchanged, then CR LF. The usual case
// is a line that fits in the buffer's room.
inline void WriteTextLine(TextFile& f, std::string_view line) {
  if (!PutsLinesInBuffer(f) || line.size() + 2 > BufferRoom(f)) {
    WriteLineThroughBuffer(f, line);
    return;
  }
  PutLineInRoom(f, line);
}

// WriteTextPart writes the bytes unchanged with no line end after them: the
// start of a line that is written as it is read, whose line end a later
// WriteTextLine (of the line's last bytes, or of the empty line) writes.
void WriteTextPart(TextFile& f, std::string_view bytes);

// CloseTextFile hands buffered bytes to the system and closes f; a file
// created for writing then takes its name's place.
void CloseTextFile(TextFile& f);

// RemovePendingTextFiles removes the new files of every text file still open
// for writing, so that the names keep what they held. It is safe in a signal
// handler; CreateTextForWriting registers it with the run-time stop's end
// clean-ups (RegisterEndCleanup) before the first new file is made.
void RemovePendingTextFiles();
