// The paging conversion. Words and separator runs are taken off the source line
// as views, so each byte is looked at a bounded number of times however long
// its line is, and no word is ever scanned further than one line's worth.
#include "app/convert.h"

#include <cstddef>

#include "wordspages/words.h"

namespace {

// A page slot that grew past this many bytes is given back once it is written,
// so that one long line does not hold its memory for the rest of the run.
constexpr std::size_t kKeptSlotCapacity = 4096;

// CappedWordLength returns the length of the word at the start of s, or
// LineLimit + 1 when the word is longer than LineLimit.
std::size_t CappedWordLength(std::string_view s) {
  return FirstWordLength(s.substr(0, LineLimit + 1));
}

// CloseFullPage adds the form-feed line and writes the page when it holds
// PageLength lines; otherwise does nothing.
void CloseFullPage(TextFile& OutFile, TKepLap& Page) {
  if (PageLineCount(Page) != PageLength) return;
  AddLine(Page, FormFeedLine);
  FlushPage(OutFile, Page);
}

// FillOutLine moves words, each with the separator run after it, from
// SourceLine to OutLine as long as the line stays within LineLimit before
// that run.
void FillOutLine(TConversion& s) {
  while (!s.SourceLine.empty() && s.OutLine.size() + CappedWordLength(s.SourceLine) <= LineLimit) {
    SplitOffWordView(s.SourceLine, s.WordPart, s.GapPart);
    AppendPair(s.OutLine, s.WordPart, s.GapPart);
  }
}

// CutLongWord moves the first LineLimit bytes of an over-long word at the start
// of SourceLine into the empty OutLine, as a line of its own.
void CutLongWord(TConversion& s) {
  s.WordPart = s.SourceLine.substr(0, LineLimit);
  s.GapPart = {};
  s.SourceLine.remove_prefix(LineLimit);
  s.OutLine.assign(s.WordPart);
}

// PlaceSourceLine adds the output lines of what is left of SourceLine to the
// page, closing a full page before each of them.
void PlaceSourceLine(TextFile& OutFile, TConversion& s) {
  while (!s.SourceLine.empty()) {
    CloseFullPage(OutFile, s.Page);
    s.OutLine.clear();
    if (CappedWordLength(s.SourceLine) > LineLimit) {
      CutLongWord(s);
    } else {
      FillOutLine(s);
    }
    AddLine(s.Page, s.OutLine);
  }
}

// IsPageMarker returns true when line reads "#12" once its blanks are trimmed.
bool IsPageMarker(std::string_view line) { return TrimmedView(line) == PageMarker; }

// ReleaseString empties s and gives its storage back.
void ReleaseString(std::string& s) { std::string().swap(s); }

}  // namespace

// ConvertToPages converts every line of InFile into the pages of OutFile and
// writes the last page, which gets no form-feed line.
void ConvertToPages(TextFile& InFile, TextFile& OutFile, TConversion& state) {
  ClearPage(state.Page);
  while (!TextAtEnd(InFile)) {
    ReadTextLine(InFile, state.LineBuffer);
    state.SourceLine = state.LineBuffer;
    if (IsPageMarker(state.LineBuffer)) {
      AddLine(state.Page, FormFeedLine);
      FlushPage(OutFile, state.Page);
      continue;
    }
    PlaceSourceLine(OutFile, state);
  }
  FlushPage(OutFile, state.Page);
}

// FlushPage writes slots 1 to PageLineCount in order and clears the page. The
// lines are written where they stand rather than taken out one by one, so no
// line is copied on its way out.
void FlushPage(TextFile& OutFile, TKepLap& Page) {
  const int n = PageLineCount(Page);
  for (int k = 0; k < n; ++k) {
    std::string& line = Page.Lines[static_cast<std::size_t>(k)];
    WriteTextLine(OutFile, line);
    if (line.capacity() > kKeptSlotCapacity) ReleaseString(line);
  }
  ClearPage(Page);
}

// ReleaseConversion empties every working variable and frees its storage.
void ReleaseConversion(TConversion& state) {
  state.SourceLine = {};
  state.WordPart = {};
  state.GapPart = {};
  ReleaseString(state.LineBuffer);
  ReleaseString(state.OutLine);
  for (std::string& line : state.Page.Lines) ReleaseString(line);
  ClearPage(state.Page);
}
