// An input of the lister as the page index reads it. A file is read where it
// lies. A stream is read once, as its bytes come and never waiting for them,
// into a spool file, from which every later read takes them: nothing of it is
// read twice or thrown away, and memory does not grow with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lister/input/sourcefile.h"

// The name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

// TSource is one open input.
struct TSource {
  SysHandle Handle = -1;
  TSourceKind Kind = TSourceKind::File;
  std::uint64_t Start = 0;  // file: where its data starts (standard input's position)
  SysHandle Spool = -1;     // stream: its bytes read so far
  std::uint64_t Kept = 0;   // stream: how many there are
  bool Ended = false;       // stream: its end has been read
  // stream: why its spool took no more bytes (its end is then where the spool
  // stopped), or, after a failed opening, why none could be made, and in which folder
  IoError SpoolError = 0;
  std::string SpoolFolder;
  bool SpoolErrorTold = false;  // SpoolError is among the run's failures
};

// How a read of an input went: bytes, the end of the data, no bytes yet (a
// stream that has not sent them), or a failure.
enum class TSourceRead : std::uint8_t { Data, End, Waiting, Failed };

// OpenSource opens the input name (not standard input); returns the I/O error
// number, with s open on success. kErrorNoSpool: a stream whose spool could
// not be made, with SpoolError and SpoolFolder saying why and where.
IoError OpenSource(TSource& s, std::string_view name);

// TakeStandardInput opens standard input as s, and has the keys read from the
// terminal from then on; returns the I/O error number.
IoError TakeStandardInput(TSource& s);

// CloseSource closes s (and its spool) and empties it.
void CloseSource(TSource& s);

// IsOpen returns true when s holds an open input.
inline bool IsOpen(const TSource& s) { return s.Handle != -1; }

// ReadSourceAt reads at most size bytes at offset into buffer; got is their
// number when the result is Data, error the I/O error number when Failed. A
// stream is first read on, without waiting, as far as it has the bytes asked for.
TSourceRead ReadSourceAt(TSource& s, std::uint64_t offset, unsigned char* buffer, int size, int& got, IoError& error);

// How a file read in place has changed under its name since it was opened.
enum class TSourceChange : std::uint8_t { None, Shrunk, Replaced };

// SourceChange tells whether name now names another file than s (name empty:
// not looked at) or s has become shorter than reached, the end of the bytes
// read from it; a stream never changes so.
TSourceChange SourceChange(const TSource& s, std::string_view name, std::uint64_t reached);

// ReopenEnd lets a stream whose end was read be read on again (its writer may
// send more, as when a growing input is followed), but for one whose spool
// failed.
void ReopenEnd(TSource& s);
