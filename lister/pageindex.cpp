// The page index: pages found by walking the file's lines through a window.
#include "lister/pageindex.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "lister/sourcefile.h"

namespace {

enum class TLineEndKind : std::uint8_t { Found, Limit, DataEnd };

// TLineEnd is where a search for a line end stopped, and why.
struct TLineEnd {
  std::uint64_t At;
  TLineEndKind Kind;
};

// ReadWindowAt reads the window at offset; returns the bytes it holds (0 at
// the end of the data or after a read failure, which is kept).
int ReadWindowAt(TSourceWindow& w, std::uint64_t offset) {
  if (w.Error != 0) return 0;
  if (w.Bytes.empty()) w.Bytes.resize(kWindowBytes);
  int got = 0;
  w.Error = SysReadAt(w.Handle, offset, w.Bytes.data(), kWindowBytes, got);
  w.Start = offset;
  w.Length = w.Error == 0 ? got : 0;
  w.NextLf = kNotSearched;
  w.NextCr = kNotSearched;
  return w.Length;
}

// Available returns how many bytes from offset the window holds, reading the
// window at offset when it holds none there.
inline int Available(TSourceWindow& w, std::uint64_t offset) {
  const std::uint64_t inside = offset - w.Start;
  if (offset >= w.Start && inside < static_cast<std::uint64_t>(w.Length)) return w.Length - static_cast<int>(inside);
  return ReadWindowAt(w, offset);
}

// BytesAt returns the window's bytes from offset, which Available has reported.
const unsigned char* BytesAt(const TSourceWindow& w, std::uint64_t offset) {
  return w.Bytes.data() + (offset - w.Start);
}

// ByteAt returns the byte at offset, or -1 past the end of the data.
int ByteAt(TSourceWindow& w, std::uint64_t offset) {
  return Available(w, offset) > 0 ? *BytesAt(w, offset) : -1;
}

// NextInWindow returns the offset of the first byte c at or after pos in the
// window, or the window's end when there is none.
std::uint64_t NextInWindow(const TSourceWindow& w, std::uint64_t pos, unsigned char c) {
  const unsigned char* p = BytesAt(w, pos);
  const std::size_t n = static_cast<std::size_t>(w.Start + static_cast<std::uint64_t>(w.Length) - pos);
  const void* hit = std::memchr(p, c, n);
  return hit == nullptr ? pos + n : pos + static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
}

// NextKnown returns the first byte c at or after pos in the window: the
// remembered one when its search covered pos, else a new search's result.
std::uint64_t NextKnown(const TSourceWindow& w, std::uint64_t& next, std::uint64_t& from, std::uint64_t pos,
                        unsigned char c) {
  if (next == kNotSearched || pos < from || pos > next) {
    next = NextInWindow(w, pos, c);
    from = pos;
  }
  return next;
}

// FindLineEnd returns the first line-end byte at or after pos and before limit,
// or where the data or the limit stopped the search. The window remembers the
// next LF and CR, so walking a window line by line searches each byte once.
TLineEnd FindLineEnd(TSourceWindow& w, std::uint64_t pos, std::uint64_t limit) {
  while (pos < limit) {
    if (Available(w, pos) == 0) return {pos, TLineEndKind::DataEnd};
    const std::uint64_t windowEnd = w.Start + static_cast<std::uint64_t>(w.Length);
    const std::uint64_t end = std::min(NextKnown(w, w.NextLf, w.NextLfFrom, pos, 10), NextKnown(w, w.NextCr, w.NextCrFrom, pos, 13));
    if (end < windowEnd) return end < limit ? TLineEnd{end, TLineEndKind::Found} : TLineEnd{limit, TLineEndKind::Limit};
    pos = windowEnd;
  }
  return {limit, TLineEndKind::Limit};
}

// AfterLineEnd returns the offset after the line end at offset at (CR LF is one).
std::uint64_t AfterLineEnd(TSourceWindow& w, std::uint64_t at) {
  if (ByteAt(w, at) == 13 && ByteAt(w, at + 1) == 10) return at + 2;
  return at + 1;
}

// PageEndByLines returns where the page that starts at start ends, walking
// its lines: after its closing form-feed line, after LinesPerPage lines (when
// the file is cut by lines), before the line that passes kMaxPageBytes (or at
// that limit, when the page's first line passes it), or at the data's end.
std::uint64_t PageEndByLines(TPageIndex& index, std::uint64_t start) {
  TSourceWindow& w = index.Source;
  const std::int32_t maxLines = index.ByFormFeeds ? INT32_MAX : index.LinesPerPage;
  const std::uint64_t limit = start + kMaxPageBytes;
  std::uint64_t pos = start;
  for (std::int32_t lines = 0; lines < maxLines; ++lines) {
    const int first = ByteAt(w, pos);
    if (first < 0) return pos;
    const TLineEnd end = FindLineEnd(w, pos, limit);
    if (end.Kind == TLineEndKind::DataEnd) return end.At;
    if (end.Kind == TLineEndKind::Limit) return pos > start ? pos : limit;
    const bool formFeedLine = first == 12 && end.At == pos + 1;
    pos = AfterLineEnd(w, end.At);
    if (formFeedLine) return pos;
  }
  return pos;
}

// IsLineEndByte returns true for 10 and 13.
bool IsLineEndByte(int b) { return b == 10 || b == 13; }

// FormFeedLineFrom returns the end of the first form-feed line that starts
// at or after pos and before limit, or 0 when there is none; every byte 12 is
// looked at, not every line.
std::uint64_t FormFeedLineFrom(TSourceWindow& w, std::uint64_t start, std::uint64_t pos, std::uint64_t limit) {
  while (pos < limit) {
    const int held = Available(w, pos);
    if (held == 0) return 0;
    const std::uint64_t stop = std::min(limit, pos + static_cast<std::uint64_t>(held));
    const std::uint64_t q = NextInWindow(w, pos, 12);
    if (q >= stop) {
      pos = stop;
      continue;
    }
    const bool lineStart = q == start || IsLineEndByte(ByteAt(w, q - 1));
    const int after = ByteAt(w, q + 1);
    if (lineStart && after < 0) return q + 1;
    if (lineStart && IsLineEndByte(after)) return AfterLineEnd(w, q + 1);
    pos = q + 1;
  }
  return 0;
}

// PageEndFrom returns where the page that starts at start ends. A file paged
// by form feeds looks only at bytes 12 as long as one closes the page within
// kMaxPageBytes; otherwise the lines are walked.
std::uint64_t PageEndFrom(TPageIndex& index, std::uint64_t start) {
  if (index.ByFormFeeds) {
    const std::uint64_t end = FormFeedLineFrom(index.Source, start, start, start + kMaxPageBytes);
    if (end != 0) return end;
  }
  return PageEndByLines(index, start);
}

// HasFormFeedLine returns true when a form-feed line starts before limit.
bool HasFormFeedLine(TSourceWindow& w, std::uint64_t limit) {
  std::uint64_t pos = 0;
  while (pos < limit) {
    const int first = ByteAt(w, pos);
    if (first < 0) return false;
    const TLineEnd end = FindLineEnd(w, pos, limit + 1);
    if (first == 12 && end.At == pos + 1 && end.Kind != TLineEndKind::Limit) return true;
    if (end.Kind != TLineEndKind::Found) return false;
    pos = AfterLineEnd(w, end.At);
  }
  return false;
}

}  // namespace

// OpenPageIndex opens the file, probes it for form-feed lines and starts the index.
IoError OpenPageIndex(TPageIndex& index, std::string_view name, std::int32_t linesPerPage) {
  ClosePageIndex(index);
  SysHandle handle = -1;
  const IoError e = SysOpenForReading(std::string(name), handle);
  if (e != 0) return e;
  index.Source.Handle = handle;
  index.LinesPerPage = std::max<std::int32_t>(1, linesPerPage);
  index.ByFormFeeds = HasFormFeedLine(index.Source, kFormFeedProbeBytes);
  if (index.Source.Error != 0) {
    const IoError readError = index.Source.Error;
    ClosePageIndex(index);
    return readError;
  }
  index.Starts.assign(1, 0);
  return 0;
}

// ClosePageIndex closes the file (when open) and empties the index.
void ClosePageIndex(TPageIndex& index) {
  if (index.Source.Handle != -1) SysClose(index.Source.Handle);
  index.Source = TSourceWindow{};
  index.Starts.clear();
  index.Complete = false;
  index.End = 0;
}

// SetLinesPerPage takes the new page length and restarts the index when it matters.
bool SetLinesPerPage(TPageIndex& index, std::int32_t linesPerPage) {
  linesPerPage = std::max<std::int32_t>(1, linesPerPage);
  if (index.LinesPerPage == linesPerPage) return false;
  index.LinesPerPage = linesPerPage;
  if (index.ByFormFeeds) return false;
  index.Starts.assign(1, 0);
  index.Complete = false;
  index.End = 0;
  return true;
}

namespace {

// FindNextPage finds the end of the last page found: either the next page's
// start or the end of the data. Returns the number of bytes walked.
std::uint64_t FindNextPage(TPageIndex& index) {
  const std::uint64_t start = index.Starts.back();
  const std::uint64_t end = PageEndFrom(index, start);
  if (ByteAt(index.Source, end) < 0) {
    index.Complete = true;
    index.End = end;
  } else {
    index.Starts.push_back(end);
  }
  return end - start;
}

}  // namespace

// FindPage walks page by page until page k is found or the data ends.
bool FindPage(TPageIndex& index, std::int32_t k) {
  if (index.Starts.empty() || k < 1) return false;
  while (static_cast<std::int32_t>(index.Starts.size()) < k && !index.Complete) FindNextPage(index);
  return static_cast<std::int32_t>(index.Starts.size()) >= k;
}

// FindPages walks pages until the budget is spent or the data ends.
bool FindPages(TPageIndex& index, std::uint64_t budget) {
  if (index.Starts.empty()) return true;
  std::uint64_t walked = 0;
  while (!index.Complete && walked < budget) walked += FindNextPage(index);
  return index.Complete;
}

// FindAllPages walks to the end of the data.
std::int32_t FindAllPages(TPageIndex& index) {
  if (index.Starts.empty()) return 0;
  while (!index.Complete) FindNextPage(index);
  return KnownPageCount(index);
}

// KnownPageCount returns how many page starts are known.
std::int32_t KnownPageCount(const TPageIndex& index) {
  return static_cast<std::int32_t>(index.Starts.size());
}

// PageHolding finds pages past offset, then looks the offset up among the starts.
std::int32_t PageHolding(TPageIndex& index, std::uint64_t offset) {
  if (index.Starts.empty()) return 0;
  while (!index.Complete && index.Starts.back() <= offset) FindNextPage(index);
  const auto after = std::upper_bound(index.Starts.begin(), index.Starts.end(), offset);
  return static_cast<std::int32_t>(after - index.Starts.begin());
}

// PageStart returns the start offset of page k.
std::uint64_t PageStart(const TPageIndex& index, std::int32_t k) {
  return index.Starts[static_cast<std::size_t>(k - 1)];
}

namespace {

// DropClosingFormFeed removes a last line that holds only byte 12, with its line end.
void DropClosingFormFeed(std::string& text) {
  std::size_t n = text.size();
  if (n > 0 && text[n - 1] == '\n') --n;
  if (n > 0 && text[n - 1] == '\r') --n;
  if (n == 0 || text[n - 1] != '\f') return;
  if (n >= 2 && text[n - 2] != '\n' && text[n - 2] != '\r') return;
  text.resize(n - 1);
}

}  // namespace

// ReadPageText finds the page's end, reads the page's bytes and drops its form-feed line.
std::string ReadPageText(TPageIndex& index, std::int32_t k) {
  if (!FindPage(index, k)) return {};
  FindPage(index, k + 1);
  const std::uint64_t start = PageStart(index, k);
  const std::uint64_t end = k < KnownPageCount(index) ? PageStart(index, k + 1) : index.End;
  std::string text;
  for (std::uint64_t pos = start; pos < end;) {
    const int held = Available(index.Source, pos);
    if (held == 0) break;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(held), end - pos));
    text.append(reinterpret_cast<const char*>(BytesAt(index.Source, pos)), n);
    pos += n;
  }
  DropClosingFormFeed(text);
  return text;
}

// SplitLines cuts text at LF, CR and CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}
