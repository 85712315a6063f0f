// The paging conversion: source lines broken again at word boundaries into
// lines of at most 76 bytes before their last separator run, grouped into pages
// of 20 that are closed by a form-feed line, with "#12" lines forcing a break.
//
// The program finds each output line from where its words must stop; the tests
// check it against the reference model, ReferencePagedText in
// app/convert_reference.h, which goes word by word. Their steps map so:
// - NextSourceLine takes the lines that SourceLines splits off; FollowMarker
//   keeps a possible marker's start as counts (TCountedStart) where the
//   reference asks TrimmedView(line) == kPageMarker.
// - PlaceOutLine cuts in one step the line that FirstWordLength, SplitOffWord
//   and AppendPair build: the words that end within kLineLimit, each with the
//   run after it, or the first kLineLimit bytes (LeftChars) of a longer word.
// - CloseFullPage writes the form-feed line after kPageLength lines, as the
//   reference does; FlushRestOfPage is FlushPage for the lines not yet in the
//   file. Both write the lines where they stand (WritePageLines) rather than
//   take each off with TakeFirstLine.
// - WordPart and GapPart are what the last SplitOffWord on the last source
//   line takes off (empty when that line is empty or a marker); LastOutLine is
//   the line they end.
// Only a closing run longer than HeldRunBytes differs: the program writes it
// as it is read (WriteLineAsRead) and holds only its first HeldRunBytes bytes,
// on the page and in GapPart and LastOutLine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textbasics/textfile.h"
#include "wordspages/page.h"

// The longest an output line may be before its final separator run.
inline constexpr int kLineLimit = 76;

// The number of text lines on a full page.
inline constexpr int kPageLength = 20;

// The line that closes a page: the single form-feed byte.
inline constexpr std::string_view kFormFeedLine = "\x0C";

// A source line that reads this once its blanks are trimmed forces a page break.
inline constexpr std::string_view kPageMarker = "#12";

// The most bytes of a source line read at a time. A longer line is read and
// placed piece by piece, so it never has to be held whole.
inline constexpr std::size_t kSourcePieceSize = 4 * 1024;

// The most bytes of an output line's final separator run that are held with
// the line. The run is never split: a longer one is written to the file as it
// is read, after the page's lines before it, and only its first
// kHeldRunBytes bytes are kept with the line on the page.
inline constexpr std::size_t kHeldRunBytes = 4 * 1024;

// TCountedStart is the start of a source line that was read as a possible
// page marker and kept as counts, not bytes: LeadBlanks blanks, then
// MarkerPart (the first bytes of the marker), then TrailBlanks blanks. Once
// the line turns out to be text, these bytes are made again in front of the rest.
struct TCountedStart {
  std::size_t LeadBlanks = 0;
  std::string_view MarkerPart;
  std::size_t TrailBlanks = 0;
};

// TConversion holds the conversion's working variables. The program keeps one
// for the whole run. An output line is always a stretch of one source line, so
// all but LineBuffer and Page are views into the source line, which is never
// copied to be placed: a line that stands whole in the input file's buffer is
// placed from there, any other is read into LineBuffer a piece at a time. What
// is held is bounded whatever the line lengths: a piece and a line's worth of
// look-ahead in LineBuffer, at most kHeldRunBytes of a separator run, and the
// 21 lines of the page.
struct TConversion {
  TConversion() = default;
  TConversion(const TConversion&) = delete;
  TConversion& operator=(const TConversion&) = delete;

  std::string LineBuffer;       // the source line as read so far, less what was placed
  std::string_view SourceLine;  // the part of the source line not yet placed
  std::string_view OutLine;     // the output line last taken off SourceLine
  std::string_view WordPart;    // the last word of OutLine (set when the stage is over)
  std::string_view GapPart;     // the separator run after that word (likewise), at most HeldRunBytes of it
  TPageLines Page;              // the page being built
  int PageLinesWritten = 0;     // the page's first lines that are already in the file
  std::string LastOutLine;      // the stage's last output line, kept when it is over (its run cut likewise)
  TCountedStart CountedStart;   // the start of the source line still to be read again
  std::string PendingBytes;     // then these bytes, read past that start; then the rest in the file
  bool LineComplete = true;     // the source line's last byte is in LineBuffer
  bool FileLineRead = true;     // the source line's line end in the file is passed
  std::size_t PieceSize = kSourcePieceSize;  // bytes read at a time (small in tests)
  std::size_t HeldRunBytes = kHeldRunBytes;  // bytes of a separator run held (small in tests)
};

// ConvertToPages reads every line of inFile and writes the paged text to
// outFile, the last page included. Both files stay open.
void ConvertToPages(TextFile& inFile, TextFile& outFile, TConversion& state);

// WritePageLines writes the page's lines from slot first + 1 to its last, in
// order; a slot that grew past 4 KiB gives its storage back once written.
void WritePageLines(TextFile& outFile, TPageLines& page, int first);

// FlushPage writes the page's lines to outFile in order and leaves the page
// empty. Part of the reference model: the program writes its pages with
// WritePageLines, and tests link FlushPage from conversion_reference.
void FlushPage(TextFile& outFile, TPageLines& page);

// ReleaseConversion empties the working variables and gives their storage back.
void ReleaseConversion(TConversion& state);
