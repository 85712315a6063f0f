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

// RefreshSourceLine points SourceLine at the unplaced rest of LineBuffer, which
// starts at offset placed.
void RefreshSourceLine(TConversion& s, std::size_t placed) {
  s.SourceLine = std::string_view(s.LineBuffer).substr(placed);
}

// ReadMore appends the next piece of the source line to LineBuffer; placed is
// where the unplaced rest starts.
void ReadMore(TextFile& InFile, TConversion& s, std::size_t placed) {
  s.LineComplete = ReadTextLinePart(InFile, s.LineBuffer, s.PieceSize);
  RefreshSourceLine(s, placed);
}

// PlacedOffset returns where SourceLine starts in LineBuffer.
std::size_t PlacedOffset(const TConversion& s) { return s.LineBuffer.size() - s.SourceLine.size(); }

// FillLookAhead reads until SourceLine holds more than LineLimit bytes or the
// whole rest of the line; the placed bytes (at most LineLimit of them stay
// behind) are dropped first, so each byte is moved a bounded number of times.
void FillLookAhead(TextFile& InFile, TConversion& s) {
  while (!s.LineComplete && s.SourceLine.size() <= static_cast<std::size_t>(LineLimit)) {
    s.LineBuffer.erase(0, PlacedOffset(s));
    ReadMore(InFile, s, 0);
  }
}

// SeparatorRunEndReading returns the end of the separator run at index i of
// SourceLine, reading more of the line while the run reaches the end of what was read.
std::size_t SeparatorRunEndReading(TextFile& InFile, TConversion& s, std::size_t i) {
  for (;;) {
    i = SeparatorRunEnd(s.SourceLine, i);
    if (i < s.SourceLine.size() || s.LineComplete) return i;
    ReadMore(InFile, s, PlacedOffset(s));
  }
}

// TakeOutLine takes the next output line off the start of SourceLine into
// OutLine: whole words, each with the separator run after it, as long as the
// line before that run stays within LineLimit. A word is placed when it ends
// at or before LineLimit, so the line closes with the separator run that holds
// the last separator among the first LineLimit + 1 bytes; all of SourceLine
// fits when it is no longer than LineLimit. Without such a separator, the line
// begins with a word longer than LineLimit, whose first LineLimit bytes become
// the line. SourceLine holds more than LineLimit bytes or the line's rest.
void TakeOutLine(TextFile& InFile, TConversion& s) {
  std::size_t end = s.SourceLine.size();
  if (end > static_cast<std::size_t>(LineLimit)) {
    const std::size_t separator = LastSeparatorUpTo(s.SourceLine, LineLimit);
    end = separator == std::string_view::npos ? LineLimit : SeparatorRunEndReading(InFile, s, separator);
  }
  s.OutLine = s.SourceLine.substr(0, end);
  s.SourceLine.remove_prefix(end);
}

// SetLastWordAndGap makes WordPart and GapPart the last word of OutLine and
// the separator run after it.
void SetLastWordAndGap(TConversion& s) {
  const std::size_t gapStart = RunStart(s.OutLine, s.OutLine.size(), true);
  const std::size_t wordStart = RunStart(s.OutLine, gapStart, false);
  s.WordPart = s.OutLine.substr(wordStart, gapStart - wordStart);
  s.GapPart = s.OutLine.substr(gapStart);
}

// KeepLastOutLine makes OutLine, WordPart and GapPart, which are only looked at
// once the stage is over, views of a copy of the last output line: the line as
// read may have moved since. The last output line is the page's last line.
void KeepLastOutLine(TConversion& s) {
  if (s.OutLine.empty()) return;  // the last source line was a marker or empty
  s.LastOutLine = s.Page.Lines[PageLineCount(s.Page) - 1u];
  s.OutLine = s.LastOutLine;
  SetLastWordAndGap(s);
}

// PlaceSourceLine adds the output lines of the rest of the source line to the
// page, closing a full page before each of them.
void PlaceSourceLine(TextFile& InFile, TextFile& OutFile, TConversion& s) {
  for (;;) {
    FillLookAhead(InFile, s);
    if (s.SourceLine.empty()) return;
    CloseFullPage(OutFile, s.Page);
    TakeOutLine(InFile, s);
    AddLine(s.Page, s.OutLine);
  }
}

// TMarkerMatch follows, byte by byte, how far the start of a source line can
// still read "#12" once trimmed: Matched bytes of the marker have come after
// the leading blanks, and only blanks may follow all three.
struct TMarkerMatch {
  std::size_t Matched = 0;
  bool Lost = false;  // a byte has come that no marker holds there
};

// FollowMarker feeds the next bytes of the line to match; returns true while
// more bytes could still make the line a marker. Each byte is looked at once,
// however many pieces the line comes in.
bool FollowMarker(TMarkerMatch& match, std::string_view bytes) {
  for (const char c : bytes) {
    if (match.Lost) break;
    const bool blankAllowed = match.Matched == 0 || match.Matched == PageMarker.size();
    if (c == ' ' && blankAllowed) continue;
    if (match.Matched < PageMarker.size() && c == PageMarker[match.Matched]) {
      ++match.Matched;
    } else {
      match.Lost = true;
    }
  }
  return !match.Lost;
}

// StartSourceLine makes LineBuffer the start of the next source line, which
// is first, and reads on: a piece, and more while the line may still be a
// marker. No output line, word or gap is taken yet.
void StartSourceLine(TextFile& InFile, TConversion& s, std::string_view first) {
  s.LineBuffer.assign(first);
  ReadMore(InFile, s, 0);
  TMarkerMatch match;
  std::size_t followed = 0;
  while (!s.LineComplete && FollowMarker(match, std::string_view(s.LineBuffer).substr(followed))) {
    followed = s.LineBuffer.size();
    ReadMore(InFile, s, 0);
  }
  s.OutLine = {};
}

// NextSourceLine makes SourceLine the next source line: where it stands in the
// input buffer when it is whole there, else read into LineBuffer, its first
// piece at least. Returns false at the end of the data.
bool NextSourceLine(TextFile& InFile, TConversion& s) {
  std::string_view buffered;
  if (TakeBufferedLine(InFile, buffered)) {
    s.SourceLine = buffered;
    s.LineComplete = true;
    s.OutLine = {};
    return true;
  }
  if (buffered.empty() && TextAtEnd(InFile)) return false;
  StartSourceLine(InFile, s, buffered);
  return true;
}

// IsPageMarker returns true when line reads "#12" once its blanks are trimmed;
// a line that starts with neither a blank nor '#' is turned away at once.
bool IsPageMarker(std::string_view line) {
  if (line.empty() || (line[0] != ' ' && line[0] != PageMarker[0])) return false;
  return TrimmedView(line) == PageMarker;
}

// ReleaseString empties s and gives its storage back.
void ReleaseString(std::string& s) { std::string().swap(s); }

}  // namespace

// ConvertToPages converts every line of InFile into the pages of OutFile and
// writes the last page, which gets no form-feed line.
void ConvertToPages(TextFile& InFile, TextFile& OutFile, TConversion& state) {
  ClearPage(state.Page);
  state.OutLine = {};
  state.WordPart = {};
  state.GapPart = {};
  while (NextSourceLine(InFile, state)) {
    if (state.LineComplete && IsPageMarker(state.SourceLine)) {
      AddLine(state.Page, FormFeedLine);
      FlushPage(OutFile, state.Page);
      continue;
    }
    PlaceSourceLine(InFile, OutFile, state);
  }
  KeepLastOutLine(state);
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
  ReleaseString(state.LastOutLine);
  for (std::string& line : state.Page.Lines) ReleaseString(line);
  ClearPage(state.Page);
}
