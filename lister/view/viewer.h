// The viewer: which file, page and row are on screen, what is being typed on
// the status line, and what the commands do to them. It reads files through
// their page indexes and draws nothing; the screen is drawn from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cell.h"
#include "lister/input/encoding.h"
#include "lister/input/pageindex.h"
#include "lister/view/viewkeys.h"

// The encoding is guessed from the input's first kEncodingProbeBytes, as many
// as a window holds, read in parts into a buffer of the guess's own.
inline constexpr std::size_t kEncodingProbeBytes = kWindowBytes;

// The commands that walk the input, and so may take long or wait for a
// stream's bytes, are carried out a slice at a time as jobs, between which
// the keys are looked at.
enum class TJobKind : std::uint8_t {
  None,
  LastPage,  // find every page, then show the last
  GoToPage,  // find page Page, then show it
  Search,    // look for Found from byte At on (or back)
  Follow,    // show the last page, and the new ones as the input grows
};

// TJob is the job under way.
struct TJob {
  TJobKind Kind = TJobKind::None;
  TPageNumber Page = 0;   // GoToPage: the page asked for
  bool OrLast = false;    // GoToPage: a page past the end shows the last one
  std::uint64_t At = 0;   // Search: where the scan of the bytes goes on, or the match being placed
  bool Placing = false;   // Search: At is a match whose page is being found
  bool Backward = false;  // Search: towards the first page; At is where the bytes to scan end
  bool Stalled = false;   // LastPage, GoToPage: a stream had sent Sent bytes when the walk last waited
  std::uint64_t Sent = 0;
  bool Wrapped = false;   // Search: gone on from the other end of the input
  bool ToEnd = false;     // Search: finding the input's end, to go on backwards from there
  std::uint64_t Origin = 0;  // Search: where the scan began, and so where a wrapped one ends
};

// How far a job's slice got: done, more to do now, or waiting for a stream.
enum class TJobState : std::uint8_t { Done, Busy, Waiting };

// TFailure is an input that could not be opened, kept to be told at the end.
struct TFailure {
  std::string Name;
  IoError Error;
  IoError Cause = 0;   // kErrorNoSpool, kErrorSpoolWrite: the error the spool met
  std::string Folder;  // kErrorNoSpool: the last folder it was tried in
};

// TLayout is how lines become screen rows: colour escapes taking no column
// (RawColours), and long lines cut rather than wrapped (Chop).
struct TLayout {
  bool RawColours = false;
  bool Chop = false;
};

// TRowSpan is one screen row of a page: Length bytes of the page's text from
// Offset, part of the line that runs from LineStart to LineEnd.
struct TRowSpan {
  std::size_t Offset;
  std::size_t Length;
  std::size_t LineStart;
  std::size_t LineEnd;
};

// TRowCache holds the rows of the page on screen as laid out last: every
// drawing asks for them more than once, and laying out a tall page (a
// megabyte of one line) costs far more than a drawing. Its key is the
// page's text by its version, and how it was laid out.
struct TRowCache {
  bool Valid = false;
  std::uint64_t PageVersion = 0;
  std::int32_t Columns = 0;
  TEncoding Encoding = TEncoding::Cp852;
  TLayout Layout;
  std::vector<TRowSpan> Rows;
};

// TViewer is the state of one run of the lister.
struct TViewer {
  // The inputs: what was named, what opened, which file is open.
  std::vector<std::string> Names;  // the files to list, in order
  std::vector<TSource> Streams;    // Streams[k - 1]: file k when it is a stream or standard input, kept open for the run
  std::vector<TFailure> Failures;  // inputs that did not open, in order
  std::int32_t FileNumber = 0;     // 1-based number of the open file, 0 before the first
  TPageIndex Index;                // of the open file
  bool ReadFailed = false;         // a file could not be read at some time in the run

  // How the open file is read and laid out (the options, and the e key).
  TEncoding Encoding = TEncoding::Cp852;  // how the open file's bytes are read
  bool EncodingChosen = false;     // Encoding was switched by a key, not guessed
  bool RawColours = false;         // -R: colour escapes in the text show as colours
  bool Chop = false;               // -S: long lines are cut at the screen's edge, not wrapped
  bool IgnoreCase = false;         // every search ignores case, whatever the text (-i)

  // The screen and the page on it.
  std::int32_t Columns = 80;       // the screen's size
  std::int32_t Rows = 25;
  TPageNumber Page = 1;            // the page on screen
  std::int32_t Top = 0;            // the page's row shown first (pages taller than the screen)
  std::int32_t Shift = 0;          // -S: the lines' columns left out at the left edge
  std::string PageText;            // the page on screen, without its form-feed line
  std::uint64_t PageVersion = 0;   // counts the changes of PageText
  mutable TRowCache RowCache;      // PageText's rows, laid out last
  std::uint64_t PageOffset = 0;    // where the page on screen starts
  bool PageWhole = false;          // PageText was read once the page's end was known
  std::uint64_t RecutsSeen = 0;    // Index.Recuts when the page on screen was found

  // The search.
  std::string Found;               // the text searched for last (UTF-8, as typed); highlighted where it stands
  bool SearchBackward = false;     // the last search went towards the first page
  bool HideMarks = false;          // the matches of the last search are not marked (Esc u), until the next search

  // The long command under way.
  TJob Job;

  // The keys and the status line.
  TEntry Entry;                    // a page number or search text being typed, or the key after Esc or ':'
  std::string Message;             // shown on the status line until the next key
  bool Help = false;               // the help screen is shown until the next key
  bool Quit = false;

  // The question asked before a file that may be binary shows.
  bool AskIfBinary = true;         // a file that may be binary is shown only when the user agrees
  bool BinaryQuestion = false;     // the open file may be binary: asked about before it shows
  bool QuestionAtEnd = false;      // the file asked about opens at its last page when agreed to
  std::int32_t ShownBefore = 0;    // the file on screen before the one asked about (0: none)
  std::vector<std::int32_t> Agreed;  // the files shown although they may be binary
  std::vector<std::int32_t> Refused;  // the files refused at that question
  bool AnyShown = false;           // a file was shown (not only asked about) in the run
};

// TScreenRow is a row as drawn: one glyph per column (a wide character's
// second column kWideRestGlyph), and one mark per column (1 where the text
// searched for stands, 0 elsewhere); with colour escapes shown, one style per
// column too (else none: the terminal's own colours). Joined holds, by
// column, the marks (combining characters, joiners) of the character there.
struct TScreenRow {
  std::u32string Glyphs;
  std::string Marks;
  std::vector<TTextStyle> Styles;
  std::vector<std::pair<std::size_t, std::u32string>> Joined;
};

// OpenListedFile makes file k (1-based) of v.Names the open one, read in the
// encoding its first kEncodingProbeBytes suggest, and shows its first page,
// or starts the job for its last when atEnd; returns the I/O error number,
// with the viewer unchanged on failure. A stream kept in v.Streams is taken
// up again where it was. A file (not a stream) whose start LooksBinary is
// not shown, when v.AskIfBinary, until the binary question is answered.
IoError OpenListedFile(TViewer& v, std::int32_t k, bool atEnd);

// CloseViewer closes the open file (a stream stays kept in v.Streams).
void CloseViewer(TViewer& v);

// CloseAllInputs closes the open file and every kept stream.
void CloseAllInputs(TViewer& v);

// TextRows returns the number of rows for the page: all but the status line,
// at least 1.
std::int32_t TextRows(const TViewer& v);

// LayOutRows cuts each line of text (in encoding) into rows of at most width
// columns: a character takes one column, a tab reaches the next tab stop
// (counted from the row's start) or the row's end; an empty line takes one row.
// With layout.RawColours a colour escape takes no column; with layout.Chop
// every line is one row, however long.
std::vector<TRowSpan> LayOutRows(std::string_view text, std::int32_t width, TEncoding encoding,
                                 TLayout layout = {});

// VisibleRows returns the rows on screen, with the matches of v.Found marked;
// with v.RawColours in the colours their escapes ask for, which last to the
// end of their line at most; with v.Chop from column v.Shift on.
std::vector<TScreenRow> VisibleRows(const TViewer& v);

// BinaryQuestionLine returns the status line, v.Columns glyphs, that asks
// whether the open file, which may be binary, is to be shown; cursorColumn
// is set to the column after the question.
std::u32string BinaryQuestionLine(const TViewer& v, std::int32_t& cursorColumn);

// ApplyCommand carries out command on v.
void ApplyCommand(TViewer& v, const TCommand& command);

// ApplyKey takes one key: a key while the binary question is asked answers
// it (n or q: the file is not shown; the one shown before it comes back, or
// the next one, or the lister ends); a key on the help screen only leaves it; any other
// clears the last message, then carries out its command, its job included
// (while a stream's bytes have come).
void ApplyKey(TViewer& v, TKey key);

// StartKey is ApplyKey that leaves a job under way in v.Job.
void StartKey(TViewer& v, TKey key);

// StepJob carries the job under way on by about budget bytes walked.
TJobState StepJob(TViewer& v, std::uint64_t budget);

// FinishJob carries the job on until it is done or waits for a stream.
void FinishJob(TViewer& v);

// StopJob ends the job under way where it is, and says so (following ends
// without a word).
void StopJob(TViewer& v);

// JobMessage returns the status line's message while the job runs (code page 852).
std::string JobMessage(const TViewer& v);

// TakeNewBytes reads on an input whose page on screen is not whole yet and
// shows what has come (the page that holds the same place, when the pages
// were cut again); returns true when the screen changed.
bool TakeNewBytes(TViewer& v);

// NoteSpoolFailure adds, once, the failure of the open stream's spool to
// v.Failures when it took no more bytes; returns true when it did.
bool NoteSpoolFailure(TViewer& v);

// ResizeViewer takes a new screen size; a file cut into pages of the screen's
// height is cut again. The row that was on top stays on top (as near as the
// page's end lets it): the page that holds its first byte is shown from the
// row that holds it.
void ResizeViewer(TViewer& v, std::int32_t columns, std::int32_t rows);

// StatusLine returns the status line, v.Columns glyphs: the entry being typed,
// or the place, the file number and name, the encoding, the message or the
// main keys, and the quit key. CursorColumn is set to the column for the
// cursor (0 when it is hidden).
std::u32string StatusLine(const TViewer& v, std::int32_t& cursorColumn);
