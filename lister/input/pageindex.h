// The page index of a listed input: where its pages start, found as they are
// needed by reading the input through a window, never all at once.
//
// A page ends after a form-feed line (a line whose only byte is 12). An input
// with no form-feed line among its first kFormFeedProbeBytes is cut into pages
// of LinesPerPage lines instead (a form-feed line still ends a page early).
// No page holds more than kMaxPageBytes, so showing or searching one page
// never reads much. Lines end at LF, CR, or CR LF taken as one line end.
//
// Memory does not grow with the number of pages: the index keeps a sparse
// list of checkpoints (a page start at least every kCheckpointPages pages and
// every kCheckpointBytes bytes) and walks to any other page from the nearest
// one before it, keeping the starts it walked past (at most one stretch
// between two checkpoints) for the next look-up nearby.
//
// A stream's bytes may not have come yet: a walk that meets such a gap stops,
// finds nothing, and sets Waiting; it is taken up again later. While a
// stream's first kFormFeedProbeBytes have not all come and hold no form-feed
// line, its pages are cut by lines, so that what has come can be shown; a
// form-feed line that comes later cuts the pages again from the start
// (Recuts counts how often).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lister/search/blockscan.h"
#include "lister/input/source.h"

inline constexpr int kWindowBytes = 1 << 18;
// The first read of a file asks for kFirstReadBytes only: the first touch
// of the window's fresh memory costs more than the read, and a first page
// seldom needs more.
inline constexpr int kFirstReadBytes = 1 << 14;
inline constexpr std::uint64_t kMaxPageBytes = 1 << 20;
inline constexpr std::uint64_t kFormFeedProbeBytes = 1 << 20;
inline constexpr std::uint64_t kNotSearched = UINT64_MAX;
inline constexpr std::int64_t kCheckpointPages = 1024;
inline constexpr std::uint64_t kCheckpointBytes = 1 << 20;

// Page numbers count from 1.
using TPageNumber = std::int64_t;

// TUnsetBytes hands out bytes that are not set to anything first: the window
// is only ever filled by reads, and setting its fresh memory before the first
// read would cost as much again as that read.
struct TUnsetBytes : std::allocator<unsigned char> {
  template <class U>
  struct rebind {
    using other = std::conditional_t<std::is_same_v<U, unsigned char>, TUnsetBytes, std::allocator<U>>;
  };
  void construct(unsigned char* /*p*/) noexcept {}
  void construct(unsigned char* p, unsigned char value) noexcept { *p = value; }
};

// TSourceWindow is an open input and the part of it last read.
struct TSourceWindow {
  TSource Input;
  std::vector<unsigned char, TUnsetBytes> Bytes;  // the window, kWindowBytes long once used
  std::uint64_t Start = 0;           // offset of Bytes[0]
  int Length = 0;                    // bytes of the window that hold data
  IoError Error = 0;                 // the first read failure, kept
  std::uint64_t Reached = 0;         // the end of the bytes read so far
  bool Waiting = false;              // a read met bytes of a stream that have not come yet
  // The next LF and CR found in the window by a search that began at
  // NextLfFrom / NextCrFrom (the window's end when there is none);
  // kNotSearched until searched, and again after every read.
  std::uint64_t NextLf = kNotSearched;
  std::uint64_t NextCr = kNotSearched;
  std::uint64_t NextLfFrom = 0;
  std::uint64_t NextCrFrom = 0;
};

// TCheckpoint is a page's number and start.
struct TCheckpoint {
  TPageNumber Page;
  std::uint64_t Offset;
};

// TPageIndex is the index of one open input.
struct TPageIndex {
  TSourceWindow Source;
  bool Probed = false;                   // ByFormFeeds is decided
  std::uint64_t ProbeAt = 0;             // the next line the probe looks at
  bool ByFormFeeds = false;              // pages end at form-feed lines only
  std::int32_t LinesPerPage = 24;        // page length when not ByFormFeeds
  std::vector<TCheckpoint> Checkpoints;  // page 1 first, in order
  TPageNumber Found = 0;                 // pages found so far
  std::uint64_t LastStart = 0;           // where page Found starts
  TPageNumber StretchFirst = 0;          // Stretch[i] is the start of page StretchFirst + i
  std::vector<std::uint64_t> Stretch;
  bool Complete = false;                 // every page is found; End is the data's end
  std::uint64_t End = 0;
  std::uint64_t Recuts = 0;              // times the pages found were cut again from the start
};

// OpenPageIndex opens name (kStandardInputName is not opened here) and starts
// its index; returns the I/O error number (0 when index is open).
IoError OpenPageIndex(TPageIndex& index, std::string_view name, std::int32_t linesPerPage);

// OpenPageIndexOn starts an index on the open input s, which it takes over.
void OpenPageIndexOn(TPageIndex& index, TSource&& s, std::int32_t linesPerPage);

// ClosePageIndex closes the input and forgets its pages.
void ClosePageIndex(TPageIndex& index);

// TakeSource hands the index's input back open, and forgets its pages.
TSource TakeSource(TPageIndex& index);

// SetLinesPerPage changes the page length of an input cut by lines, which
// forgets the pages found so far; returns true when the pages changed.
bool SetLinesPerPage(TPageIndex& index, std::int32_t linesPerPage);

// FindPage finds pages up to page k; returns true when the input has one
// (false also while the bytes to tell have not come: then Waiting is set).
bool FindPage(TPageIndex& index, TPageNumber k);

// FindPages finds pages until about budget more bytes have been walked, page
// upTo is found, all pages are found, or a stream's bytes have not come;
// returns Complete.
bool FindPages(TPageIndex& index, std::uint64_t budget, TPageNumber upTo = INT64_MAX);

// FindAllPages finds every page and returns their number (while a stream's
// bytes have not come, the number found so far).
TPageNumber FindAllPages(TPageIndex& index);

// KnownPageCount returns the number of pages found so far (at least 1).
TPageNumber KnownPageCount(const TPageIndex& index);

// IsWaiting returns true when the last walk stopped at bytes that have not come.
inline bool IsWaiting(const TPageIndex& index) { return index.Source.Waiting; }

// PageHolding returns the number of the page that holds the byte at offset
// (the last page for an offset past the end), finding pages up to it.
TPageNumber PageHolding(TPageIndex& index, std::uint64_t offset);

// PageStart returns the offset of page k, which FindPage has found.
std::uint64_t PageStart(TPageIndex& index, TPageNumber k);

// ReadPageText returns the bytes of page k (found by FindPage) without the
// form-feed line that closes it; the last page of a stream whose next bytes
// have not come holds what has come.
std::string ReadPageText(TPageIndex& index, TPageNumber k);

// How a scan of the input's bytes ended.
enum class TScanEnd : std::uint8_t { Found, DataEnd, Waiting, Spent };

// FindBytes looks for pattern (not empty) in the input's bytes, folded by
// fold, for a match that starts at or after at and before limit, until about
// budget bytes are scanned; at becomes the match's offset (Found), or where
// to go on from (Spent, Waiting). DataEnd: none before the data's end or limit.
TScanEnd FindBytes(TPageIndex& index, std::string_view pattern, std::uint64_t& at, std::uint64_t budget,
                   std::uint64_t limit = UINT64_MAX, TByteFold fold = {});

// FindBytesBack is FindBytes towards the input's start: it looks for the last
// match that ends at or before at and starts at or after floor; at becomes the
// match's offset (Found), or where the bytes left to scan end (Spent).
// DataEnd: none from floor on.
TScanEnd FindBytesBack(TPageIndex& index, std::string_view pattern, std::uint64_t& at, std::uint64_t budget,
                       std::uint64_t floor, TByteFold fold);

// ReopenEnd lets the index look past the end it found, for an input that has
// grown: the last page is walked again from its start.
void ReopenEnd(TPageIndex& index);

// ---- The input behind the index ---------------------------------------------

// IsStream returns true when the input is a stream (read once, into its
// spool, as its bytes come), false when it is a file read where it lies.
inline bool IsStream(const TPageIndex& index) { return index.Source.Input.Kind == TSourceKind::Stream; }

// KeptBytes returns how many bytes of a stream have come so far (0 for a file).
inline std::uint64_t KeptBytes(const TPageIndex& index) { return index.Source.Input.Kept; }

// ReadError returns the I/O error number of the first read that failed (0: none).
inline IoError ReadError(const TPageIndex& index) { return index.Source.Error; }

// SpoolFailure returns why a stream's spool took no more bytes (0: it took all).
inline IoError SpoolFailure(const TPageIndex& index) { return index.Source.Input.SpoolError; }

// TakeSpoolFailure returns SpoolFailure once: at the first call after the
// spool failed; 0 at every other.
IoError TakeSpoolFailure(TPageIndex& index);

// InputChange is SourceChange for the index's input, against the end of the
// bytes the index has read.
TSourceChange InputChange(const TPageIndex& index, std::string_view name);

// InputBytes returns the input's bytes from offset on, up to count, as far
// as they have come, without moving the window: a view of the window when it
// holds all count of them, else of storage, which they are read into. A view
// of the window lasts until the index reads again.
std::string_view InputBytes(TPageIndex& index, std::uint64_t offset, std::size_t count, std::string& storage);

// SplitLines returns the lines of text, without their line ends; a last line
// with no line end counts, an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);
