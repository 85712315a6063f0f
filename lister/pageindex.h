// The page index of a listed file: the start offsets of its pages, found as
// they are needed by reading the file through a window, never all at once.
//
// A page ends after a form-feed line (a line whose only byte is 12). A file
// with no form-feed line among its first kFormFeedProbeBytes is cut into pages
// of LinesPerPage lines instead (a form-feed line still ends a page early).
// No page holds more than kMaxPageBytes, so showing or searching one page
// never reads much. Lines end at LF, CR, or CR LF taken as one line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textbasics/textfile.h"

inline constexpr int kWindowBytes = 1 << 18;
inline constexpr std::uint64_t kMaxPageBytes = 1 << 20;
inline constexpr std::uint64_t kFormFeedProbeBytes = 1 << 20;
inline constexpr std::uint64_t kNotSearched = UINT64_MAX;

// TSourceWindow is an open file and the part of it last read.
struct TSourceWindow {
  SysHandle Handle = -1;
  std::vector<unsigned char> Bytes;  // the window, kWindowBytes long once used
  std::uint64_t Start = 0;           // file offset of Bytes[0]
  int Length = 0;                    // bytes of the window that hold data
  IoError Error = 0;                 // the first read failure, kept
  // The next LF and CR found in the window by a search that began at
  // NextLfFrom / NextCrFrom (the window's end when there is none);
  // kNotSearched until searched, and again after every read.
  std::uint64_t NextLf = kNotSearched;
  std::uint64_t NextCr = kNotSearched;
  std::uint64_t NextLfFrom = 0;
  std::uint64_t NextCrFrom = 0;
};

// TPageIndex is the index of one open file.
struct TPageIndex {
  TSourceWindow Source;
  bool ByFormFeeds = false;           // pages end at form-feed lines only
  std::int32_t LinesPerPage = 24;     // page length when not ByFormFeeds
  std::vector<std::uint64_t> Starts;  // Starts[k - 1] is the offset of page k
  bool Complete = false;              // every page is found; End is the file's end
  std::uint64_t End = 0;
};

// OpenPageIndex opens name and finds out how its pages end; returns the I/O
// error number (0 when index is open). Only the first page's start is known.
IoError OpenPageIndex(TPageIndex& index, std::string_view name, std::int32_t linesPerPage);

// ClosePageIndex closes the file and forgets its pages.
void ClosePageIndex(TPageIndex& index);

// SetLinesPerPage changes the page length of a file cut by lines, which
// forgets the pages found so far; returns true when the pages changed.
bool SetLinesPerPage(TPageIndex& index, std::int32_t linesPerPage);

// FindPage finds pages up to page k (1-based); returns true when the file has one.
bool FindPage(TPageIndex& index, std::int32_t k);

// FindPages finds pages until about budget more bytes have been read or all
// pages are found; returns true when all are found.
bool FindPages(TPageIndex& index, std::uint64_t budget);

// FindAllPages finds every page and returns their number.
std::int32_t FindAllPages(TPageIndex& index);

// KnownPageCount returns the number of pages found so far (at least 1).
std::int32_t KnownPageCount(const TPageIndex& index);

// PageHolding returns the number of the page that holds the byte at offset
// (the last page for an offset past the end), finding pages up to it.
std::int32_t PageHolding(TPageIndex& index, std::uint64_t offset);

// PageStart returns the offset of page k, which FindPage has found.
std::uint64_t PageStart(const TPageIndex& index, std::int32_t k);

// ReadPageText returns the bytes of page k (found by FindPage) without the
// form-feed line that closes it.
std::string ReadPageText(TPageIndex& index, std::int32_t k);

// SplitLines returns the lines of text, without their line ends; a last line
// with no line end counts, an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);
