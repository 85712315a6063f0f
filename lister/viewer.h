// The viewer: which file, page and row are on screen, what is being typed on
// the status line, and what the commands do to them. It reads files through
// their page indexes and draws nothing; the screen is drawn from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lister/pageindex.h"
#include "lister/viewkeys.h"

// TViewer is the state of one run of the lister.
struct TViewer {
  std::vector<std::string> Names;  // the files to list, in order
  std::int32_t FileNumber = 0;     // 1-based number of the open file, 0 before the first
  TPageIndex Index;                // of the open file
  std::int32_t Columns = 80;       // the screen's size
  std::int32_t Rows = 25;
  std::int32_t Page = 1;           // the page on screen
  std::int32_t Top = 0;            // the page's row shown first (pages taller than the screen)
  std::string PageText;            // the page on screen, without its form-feed line
  std::string Found;               // the text searched for last; highlighted where it stands
  TEntry Entry;                    // a page number or search text being typed
  std::string Message;             // shown on the status line until the next key
  bool Quit = false;
};

// TRowSpan is one screen row of a page: Length bytes of the page's text from
// Offset, part of the line that runs from LineStart to LineEnd.
struct TRowSpan {
  std::size_t Offset;
  std::size_t Length;
  std::size_t LineStart;
  std::size_t LineEnd;
};

// TScreenRow is a row as drawn: its bytes, and one mark per byte (1 where the
// text searched for stands, 0 elsewhere).
struct TScreenRow {
  std::string Text;
  std::string Marks;
};

// OpenListedFile makes file k (1-based) of v.Names the open one and shows its
// first page, or its last when atEnd; returns the I/O error number, with the
// viewer unchanged on failure.
IoError OpenListedFile(TViewer& v, std::int32_t k, bool atEnd);

// CloseViewer closes the open file.
void CloseViewer(TViewer& v);

// TextRows returns the number of rows for the page: all but the status line.
std::int32_t TextRows(const TViewer& v);

// LayOutRows cuts each line of text into rows of at most width bytes; an empty
// line takes one row.
std::vector<TRowSpan> LayOutRows(std::string_view text, std::int32_t width);

// VisibleRows returns the rows on screen, with the matches of v.Found marked.
std::vector<TScreenRow> VisibleRows(const TViewer& v);

// ApplyCommand carries out command on v.
void ApplyCommand(TViewer& v, const TCommand& command);

// ApplyKey takes one key: clears the last message, then carries out its command.
void ApplyKey(TViewer& v, TKey key);

// ResizeViewer takes a new screen size; a file cut into pages of the screen's
// height is cut again, and the page that holds the old page's start is shown.
void ResizeViewer(TViewer& v, std::int32_t columns, std::int32_t rows);

// StatusLine returns the status line's text (code page 852): the entry being
// typed, or page, file name, file number, and the message or the main keys.
// CursorColumn is set to the column for the cursor (0 when it is hidden).
std::string StatusLine(const TViewer& v, std::int32_t& cursorColumn);
