// The paging conversion. An output line is found from where its words must
// stop, not word by word: only the bytes around each break are looked at, the
// line is a view into the source line as read, and the only copies are onto
// the page and into the file. The cost is linear in the input whatever the
// line lengths; no word is scanned further than one line's worth.
#include "app/convert.h"

#include <cstddef>

#include "wordspages/words.h"

namespace {

// A page slot that grew past this many bytes is given back once it is written,
// so that one long line does not hold its memory for the rest of the run.
constexpr std::size_t kKeptSlotCapacity = 4096;

// IsSeparatorByte returns true when c is one of the word separators.
bool IsSeparatorByte(char c) { return IsWordSeparator(static_cast<unsigned char>(c)); }

// LastSeparatorUpTo returns the index of the last separator in s at or before
// index i (i < s.size()), or npos when there is none.
std::size_t LastSeparatorUpTo(std::string_view s, std::size_t i) {
  for (std::size_t k = i + 1; k > 0; --k) {
    if (IsSeparatorByte(s[k - 1])) return k - 1;
  }
  return std::string_view::npos;
}

// SeparatorRunEnd returns the index of the first word character at or after i,
// or s.size() when there is none.
std::size_t SeparatorRunEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && IsSeparatorByte(s[i])) ++i;
  return i;
}

// RunStart returns where the run of bytes of one kind (separators when
// separators is true, word characters otherwise) that ends at index i begins.
std::size_t RunStart(std::string_view s, std::size_t i, bool separators) {
  while (i > 0 && IsSeparatorByte(s[i - 1]) == separators) --i;
  return i;
}

// CloseFullPage adds the form-feed line and writes the page when it holds
// PageLength lines; otherwise does nothing.
void CloseFullPage(TextFile& OutFile, TKepLap& Page) {
  if (PageLineCount(Page) != PageLength) return;
  AddLine(Page, FormFeedLine);
  FlushPage(OutFile, Page);
}

// TakeOutLine takes the next output line off the start of SourceLine into
// OutLine: whole words, each with the separator run after it, as long as the
// line before that run stays within LineLimit. A word is placed when it ends
// at or before LineLimit, so the line closes with the separator run that holds
// the last separator among the first LineLimit + 1 bytes; all of SourceLine
// fits when it is no longer than LineLimit. Without such a separator, the line
// begins with a word longer than LineLimit, whose first LineLimit bytes become
// the line. WordPart and GapPart become the line's last word and the separator
// run after it.
void TakeOutLine(TConversion& s) {
  const std::string_view rest = s.SourceLine;
  std::size_t end = rest.size();
  std::size_t gapStart = 0;
  if (rest.size() <= static_cast<std::size_t>(LineLimit)) {
    gapStart = RunStart(rest, end, true);
  } else {
    const std::size_t separator = LastSeparatorUpTo(rest, LineLimit);
    const bool cut = separator == std::string_view::npos;
    end = cut ? LineLimit : SeparatorRunEnd(rest, separator);
    gapStart = cut ? end : RunStart(rest, separator + 1, true);
  }
  const std::size_t wordStart = RunStart(rest, gapStart, false);
  s.OutLine = rest.substr(0, end);
  s.WordPart = rest.substr(wordStart, gapStart - wordStart);
  s.GapPart = rest.substr(gapStart, end - gapStart);
  s.SourceLine.remove_prefix(end);
}

// PlaceSourceLine adds the output lines of what is left of SourceLine to the
// page, closing a full page before each of them.
void PlaceSourceLine(TextFile& OutFile, TConversion& s) {
  while (!s.SourceLine.empty()) {
    CloseFullPage(OutFile, s.Page);
    TakeOutLine(s);
    AddLine(s.Page, s.OutLine);
  }
}

// StartSourceLine makes the whole of LineBuffer the part not yet placed, with
// no output line, word or gap taken yet.
void StartSourceLine(TConversion& s) {
  s.SourceLine = s.LineBuffer;
  s.OutLine = {};
  s.WordPart = {};
  s.GapPart = {};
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
    StartSourceLine(state);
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
  state.OutLine = {};
  state.WordPart = {};
  state.GapPart = {};
  ReleaseString(state.LineBuffer);
  for (std::string& line : state.Page.Lines) ReleaseString(line);
  ClearPage(state.Page);
}
