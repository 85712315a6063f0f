// The paging conversion: source lines broken again at word boundaries into
// lines of at most 76 bytes before their last separator run, grouped into pages
// of 20 that are closed by a form-feed line, with "#12" lines forcing a break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textbasics/textfile.h"
#include "wordspages/page.h"

// The longest an output line may be before its final separator run.
inline constexpr int LineLimit = 76;

// The number of text lines on a full page.
inline constexpr int PageLength = 20;

// The line that closes a page: the single form-feed byte.
inline constexpr std::string_view FormFeedLine = "\x0C";

// A source line that reads this once its blanks are trimmed forces a page break.
inline constexpr std::string_view PageMarker = "#12";

// The most bytes of a source line read at a time. A longer line is read and
// placed piece by piece, so it never has to be held whole (but for a separator
// run, which stays whole in its output line, and a line that may still be a marker).
inline constexpr std::size_t kSourcePieceSize = 4 * 1024;

// TConversion holds the conversion's working variables. The program keeps one
// for the whole run. An output line is always a stretch of one source line, so
// all but LineBuffer and Page are views into the source line, which is never
// copied to be placed: a line that stands whole in the input file's buffer is
// placed from there, any other is read into LineBuffer.
struct TConversion {
  TConversion() = default;
  TConversion(const TConversion&) = delete;
  TConversion& operator=(const TConversion&) = delete;

  std::string LineBuffer;       // the source line as read so far, less what was placed
  std::string_view SourceLine;  // the part of the source line not yet placed
  std::string_view OutLine;     // the output line last taken off SourceLine
  std::string_view WordPart;    // the last word of OutLine (set when the stage is over)
  std::string_view GapPart;     // the separator run after that word (likewise)
  TKepLap Page;                 // the page being built
  std::string LastOutLine;      // the stage's last output line, kept when it is over
  bool LineComplete = true;     // the source line's last byte is in LineBuffer
  std::size_t PieceSize = kSourcePieceSize;  // bytes read at a time (small in tests)
};

// ConvertToPages reads every line of InFile and writes the paged text to
// OutFile, the last page included. Both files stay open.
void ConvertToPages(TextFile& InFile, TextFile& OutFile, TConversion& state);

// FlushPage writes the page's lines to OutFile in order and leaves the page empty.
void FlushPage(TextFile& OutFile, TKepLap& Page);

// ReleaseConversion empties the working variables and gives their storage back.
void ReleaseConversion(TConversion& state);
