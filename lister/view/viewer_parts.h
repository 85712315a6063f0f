// The viewer's parts share these: the page's rows, showing a page, the
// jobs' starts and the status line's parts (viewer.cpp, viewrows.cpp,
// viewjobs.cpp, viewstatus.cpp). Only the viewer's own files include it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lister/search/search.h"
#include "lister/view/viewer.h"

// PageRows returns the screen rows of the page on screen, laid out again
// only when the page's text or its layout changed since.
const std::vector<TRowSpan>& PageRows(const TViewer& v);

// LowestTop returns the greatest Top that still fills the screen.
std::int32_t LowestTop(const TViewer& v);

// RowOfOffset returns the row of the page on screen that holds the byte at
// offset of its text (-1 before the first).
std::int32_t RowOfOffset(const TViewer& v, std::size_t offset);

// NoteReadError says on the status line that the open file could not be read.
void NoteReadError(TViewer& v);

// ShowPage puts page k of the open file on screen from row top (clamped).
// When the pages are cut again meanwhile, the page that now holds the start
// of the page on screen is shown instead, from the row that holds it.
void ShowPage(TViewer& v, TPageNumber k, std::int32_t top);

// TakeRecut shows the page that holds the place on screen once the pages
// were cut again.
void TakeRecut(TViewer& v);

// StartJob makes job the job under way.
void StartJob(TViewer& v, TJob job);

// SearchPattern returns v.Found made ready for the open file's bytes.
TPattern SearchPattern(const TViewer& v);

// Search starts a new search for text from the page on screen, or for an
// empty text the last one's again, from the next page in the direction given.
// A text that cannot stand in the open file (a character code page 852
// lacks) is not searched for, nor kept as the last one.
void Search(TViewer& v, const std::string& text, bool backward);

// SearchAgain looks for the last text from the next page in the last
// search's direction, or (reverse) against it.
void SearchAgain(TViewer& v, bool reverse);

// ChangeOfOpenFile returns how the open file changed since it was read.
TSourceChange ChangeOfOpenFile(const TViewer& v);

// Reload reads the open file again from its start and goes back to the page
// on screen (the last one when the file has fewer now); a stream is read on.
// A standard input that has become shorter is read again from its start, as
// it cannot be opened again; a file that has become shorter or was replaced
// says so. Returns false when the file did not open again (the message says
// why, and the pages stay).
bool Reload(TViewer& v);

// PlaceText returns the page's number and the count of pages ("?" while not
// all are found).
std::string PlaceText(const TViewer& v);

// RowsText returns, for a page taller than the screen, the rows on screen
// ("sor 21-44/60"); else nothing.
std::string RowsText(const TViewer& v);

// RowGlyphs returns the glyphs of a row, a tab as blanks up to the next tab
// stop; a column is marked when a byte of its character is. With style (-R),
// colour escapes take no column and change *style, and every column gets the
// style it is in.
TScreenRow RowGlyphs(std::string_view text, const TRowSpan& span, const std::string& byteMarks, TEncoding encoding,
                     std::size_t width, TTextStyle* style);

// WidestRow returns the columns of the widest row of the page on screen, laid
// out whole.
std::size_t WidestRow(const TViewer& v);
