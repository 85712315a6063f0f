// The paging conversion. An output line is found from where its words must
// stop, not word by word: only the bytes around each break are looked at, the
// line is a view into the source line as read, and the only copies are onto
// the page and into the file. The cost is linear in the input whatever the
// line lengths; no word is scanned further than one line's worth, and no run
// of blanks is held whole.
#include "app/convert.h"

#include <algorithm>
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

// ReleaseString empties s and gives its storage back.
void ReleaseString(std::string& s) { std::string().swap(s); }

// FlushRestOfPage writes the page's lines that are not in the file yet and
// leaves the page empty.
void FlushRestOfPage(TextFile& outFile, TConversion& s) {
  WritePageLines(outFile, s.Page, s.PageLinesWritten);
  ClearPage(s.Page);
  s.PageLinesWritten = 0;
}

// CloseFullPage adds the form-feed line and writes the page when it holds
// kPageLength lines; otherwise does nothing.
void CloseFullPage(TextFile& outFile, TConversion& s) {
  if (PageLineCount(s.Page) != kPageLength) return;
  AddLine(s.Page, kFormFeedLine);
  FlushRestOfPage(outFile, s);
}

// CountedBytes returns how many bytes start stands for.
std::size_t CountedBytes(const TCountedStart& start) {
  return start.LeadBlanks + start.MarkerPart.size() + start.TrailBlanks;
}

// TakeBlanks appends at most max of count blanks to out and takes them off
// count; returns how many it appended.
std::size_t TakeBlanks(std::size_t& count, std::string& out, std::size_t max) {
  const std::size_t n = std::min(count, max);
  out.append(n, ' ');
  count -= n;
  return n;
}

// TakeCountedStart appends the next at most max bytes that start stands for
// to out and takes them off start.
void TakeCountedStart(TCountedStart& start, std::string& out, std::size_t max) {
  max -= TakeBlanks(start.LeadBlanks, out, max);
  const std::string_view marker = start.MarkerPart.substr(0, max);
  out.append(marker);
  start.MarkerPart.remove_prefix(marker.size());
  TakeBlanks(start.TrailBlanks, out, max - marker.size());
}

// RefreshSourceLine points SourceLine at the unplaced rest of LineBuffer, which
// starts at offset placed.
void RefreshSourceLine(TConversion& s, std::size_t placed) {
  s.SourceLine = std::string_view(s.LineBuffer).substr(placed);
}

// ReadMore appends the next piece of the source line to LineBuffer: from the
// counted start, then the pending bytes, then the file; placed is where the
// unplaced rest starts.
void ReadMore(TextFile& inFile, TConversion& s, std::size_t placed) {
  if (CountedBytes(s.CountedStart) > 0) {
    TakeCountedStart(s.CountedStart, s.LineBuffer, s.PieceSize);
  } else if (!s.PendingBytes.empty()) {  // fewer than a piece and a buffer
    s.LineBuffer.append(s.PendingBytes);
    s.PendingBytes.clear();
  } else {
    s.FileLineRead = ReadTextLinePart(inFile, s.LineBuffer, s.PieceSize);
  }
  s.LineComplete = s.FileLineRead && CountedBytes(s.CountedStart) == 0 && s.PendingBytes.empty();
  RefreshSourceLine(s, placed);
}

// PlacedOffset returns where SourceLine starts in LineBuffer.
std::size_t PlacedOffset(const TConversion& s) { return s.LineBuffer.size() - s.SourceLine.size(); }

// FillLookAhead reads until SourceLine holds more than kLineLimit bytes or the
// whole rest of the line; the placed bytes (at most kLineLimit of them stay
// behind) are dropped first, so each byte is moved a bounded number of times.
void FillLookAhead(TextFile& inFile, TConversion& s) {
  while (!s.LineComplete && s.SourceLine.size() <= static_cast<std::size_t>(kLineLimit)) {
    s.LineBuffer.erase(0, PlacedOffset(s));
    ReadMore(inFile, s, 0);
  }
}

// HeldRunEnd returns the end of the separator run at index i of SourceLine,
// reading more of the line while the run reaches the end of what was read; or
// npos when the run, which begins at runStart, has grown past HeldRunBytes
// and still reaches that end.
std::size_t HeldRunEnd(TextFile& inFile, TConversion& s, std::size_t runStart, std::size_t i) {
  for (;;) {
    i = SeparatorRunEnd(s.SourceLine, i);
    if (i < s.SourceLine.size() || s.LineComplete) return i;
    if (i - runStart > s.HeldRunBytes) return std::string_view::npos;
    ReadMore(inFile, s, PlacedOffset(s));
  }
}

// WriteLineAsRead places the output line that is SourceLine, whose separator
// run from runStart goes on past what was read: it writes the page's lines that
// are not in the file yet, the line's bytes so far, the rest of its run piece
// by piece as it is read, and the line end. The page gets the line with its run
// cut after HeldRunBytes bytes, counted as written; SourceLine is left at the
// word after the run, if any.
void WriteLineAsRead(TextFile& inFile, TextFile& outFile, TConversion& s, std::size_t runStart) {
  WritePageLines(outFile, s.Page, s.PageLinesWritten);
  AddLine(s.Page, s.SourceLine.substr(0, runStart + s.HeldRunBytes));
  s.PageLinesWritten = PageLineCount(s.Page);
  s.OutLine = s.Page.Lines[static_cast<std::size_t>(s.PageLinesWritten - 1)];
  std::size_t from = runStart;
  for (;;) {
    const std::size_t end = SeparatorRunEnd(s.SourceLine, from);
    WriteTextPart(outFile, s.SourceLine.substr(0, end));
    s.SourceLine.remove_prefix(end);
    if (!s.SourceLine.empty() || s.LineComplete) break;
    s.LineBuffer.clear();
    ReadMore(inFile, s, 0);
    from = 0;
  }
  WriteTextLine(outFile, "");  // the line end alone
}

// PlaceOutLine takes the next output line off the start of SourceLine and adds
// it to the page: whole words, each with the separator run after it, as long as
// the line before that run stays within kLineLimit. A word is placed when it
// ends at or before kLineLimit, so the line closes with the separator run that
// holds the last separator among the first kLineLimit + 1 bytes; all of
// SourceLine fits when it is no longer than kLineLimit. Without such a
// separator, the line begins with a word longer than kLineLimit, whose first
// kLineLimit bytes become the line. SourceLine holds more than kLineLimit bytes
// or the line's rest. A closing run longer than HeldRunBytes is written as it
// is read.
void PlaceOutLine(TextFile& inFile, TextFile& outFile, TConversion& s) {
  std::size_t end = s.SourceLine.size();
  if (end > static_cast<std::size_t>(kLineLimit)) {
    const std::size_t separator = LastSeparatorUpTo(s.SourceLine, kLineLimit);
    if (separator == std::string_view::npos) {
      end = kLineLimit;
    } else {
      const std::size_t runStart = RunStart(s.SourceLine, separator, true);
      end = HeldRunEnd(inFile, s, runStart, separator);
      if (end == std::string_view::npos) {
        WriteLineAsRead(inFile, outFile, s, runStart);
        return;
      }
    }
  }
  s.OutLine = s.SourceLine.substr(0, end);
  s.SourceLine.remove_prefix(end);
  AddLine(s.Page, s.OutLine);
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
// once the stage is over, views of a copy of the last output line with its
// final run cut after HeldRunBytes bytes: the line as read may have moved
// since, and a longer run was not held. The last output line is the page's
// last line.
void KeepLastOutLine(TConversion& s) {
  if (s.OutLine.empty()) return;  // the last source line was a marker or empty
  const std::string& last = s.Page.Lines[PageLineCount(s.Page) - 1u];
  const std::size_t runStart = RunStart(last, last.size(), true);
  s.LastOutLine.assign(last, 0, runStart + std::min(last.size() - runStart, s.HeldRunBytes));
  s.OutLine = s.LastOutLine;
  SetLastWordAndGap(s);
}

// PlaceSourceLine adds the output lines of the rest of the source line to the
// page, closing a full page before each of them.
void PlaceSourceLine(TextFile& inFile, TextFile& outFile, TConversion& s) {
  for (;;) {
    FillLookAhead(inFile, s);
    if (s.SourceLine.empty()) return;
    CloseFullPage(outFile, s);
    PlaceOutLine(inFile, outFile, s);
  }
}

// TMarkerMatch follows how far the start of a source line can still read
// "#12" once trimmed: Start counts the blanks and holds the bytes of the
// marker that came after the leading blanks; only blanks may follow all three.
struct TMarkerMatch {
  TCountedStart Start;
  bool Lost = false;  // a byte has come that no marker holds there
};

// FollowMarker feeds the next bytes of the line to match; returns how many it
// followed: all of them, or those before the first byte that no marker holds
// there (match.Lost is then set). Each byte is looked at once, however many
// pieces the line comes in.
std::size_t FollowMarker(TMarkerMatch& match, std::string_view bytes) {
  TCountedStart& start = match.Start;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t matched = start.MarkerPart.size();
    if (matched == 0 || matched == kPageMarker.size()) {
      const std::size_t blanks = std::min(bytes.find_first_not_of(' ', i), bytes.size()) - i;
      (matched == 0 ? start.LeadBlanks : start.TrailBlanks) += blanks;
      i += blanks;
      if (i == bytes.size()) break;
    }
    if (matched == kPageMarker.size() || bytes[i] != kPageMarker[matched]) {
      match.Lost = true;
      break;
    }
    start.MarkerPart = kPageMarker.substr(0, matched + 1);
    ++i;
  }
  return i;
}

// IsWholeMarker returns true when match has followed a whole line that reads
// "#12" once trimmed.
bool IsWholeMarker(const TMarkerMatch& match) { return !match.Lost && match.Start.MarkerPart == kPageMarker; }

// StartSourceLine makes LineBuffer the start of the next source line, which
// is first, and reads on: a piece, and more while the line may still be a
// marker; returns true when it is one. A piece followed whole as a possible
// marker is not held. When such a line turns out to be text, it is read again
// from its start: CountedStart stands for the bytes followed, PendingBytes
// holds the rest of the last piece, and LineBuffer is empty. No output line,
// word or gap is taken yet.
bool StartSourceLine(TextFile& inFile, TConversion& s, std::string_view first) {
  s.LineBuffer.assign(first);
  s.FileLineRead = false;
  ReadMore(inFile, s, 0);
  TMarkerMatch match;
  bool dropped = false;
  for (;;) {
    const std::size_t followed = FollowMarker(match, s.LineBuffer);
    if (IsWholeMarker(match) && s.LineComplete) return true;
    if (match.Lost || s.LineComplete) {
      if (!dropped) return false;  // the line's start is still in LineBuffer
      s.CountedStart = match.Start;
      s.LineBuffer.erase(0, followed);
      s.PendingBytes.swap(s.LineBuffer);
      s.LineBuffer.clear();
      s.LineComplete = false;  // the counted start is still to be read
      RefreshSourceLine(s, 0);
      return false;
    }
    s.LineBuffer.clear();  // every byte of it is counted
    dropped = true;
    ReadMore(inFile, s, 0);
  }
}

// NextSourceLine makes SourceLine the next source line: where it stands in the
// input buffer when it is whole there, else read into LineBuffer, its first
// piece at least. Returns false at the end of the data; marker is set when the
// line is a page marker.
bool NextSourceLine(TextFile& inFile, TConversion& s, bool& marker) {
  std::string_view buffered;
  if (TakeBufferedLine(inFile, buffered)) {
    s.OutLine = {};
    s.SourceLine = buffered;
    s.LineComplete = true;
    s.FileLineRead = true;
    TMarkerMatch match;
    FollowMarker(match, buffered);
    marker = IsWholeMarker(match);
    return true;
  }
  if (buffered.empty() && TextAtEnd(inFile)) return false;
  s.OutLine = {};
  marker = StartSourceLine(inFile, s, buffered);
  return true;
}

}  // namespace

// The last page gets no form-feed line.
void ConvertToPages(TextFile& inFile, TextFile& outFile, TConversion& state) {
  ClearPage(state.Page);
  state.PageLinesWritten = 0;
  state.CountedStart = {};
  state.PendingBytes.clear();
  state.OutLine = {};
  state.WordPart = {};
  state.GapPart = {};
  bool marker = false;
  while (NextSourceLine(inFile, state, marker)) {
    if (marker) {
      AddLine(state.Page, kFormFeedLine);
      FlushRestOfPage(outFile, state);
      continue;
    }
    PlaceSourceLine(inFile, outFile, state);
  }
  KeepLastOutLine(state);
  FlushRestOfPage(outFile, state);
}

// The lines are written where they stand rather than taken out one by one, so
// no line is copied on its way out.
void WritePageLines(TextFile& outFile, TPageLines& page, int first) {
  const int n = PageLineCount(page);
  for (int k = first; k < n; ++k) {
    std::string& line = page.Lines[static_cast<std::size_t>(k)];
    WriteTextLine(outFile, line);
    if (line.capacity() > kKeptSlotCapacity) ReleaseString(line);
  }
}

void ReleaseConversion(TConversion& state) {
  state.SourceLine = {};
  state.OutLine = {};
  state.WordPart = {};
  state.GapPart = {};
  state.CountedStart = {};
  ReleaseString(state.LineBuffer);
  ReleaseString(state.PendingBytes);
  ReleaseString(state.LastOutLine);
  for (std::string& line : state.Page.Lines) ReleaseString(line);
  ClearPage(state.Page);
  state.PageLinesWritten = 0;
}
