// The page index: pages found by walking the file's lines through a window.
#include "lister/input/pageindex.h"

#include <algorithm>
#include <array>
#include <climits>


namespace {

enum class TLineEndKind : std::uint8_t { Found, Limit, DataEnd };

// TLineEnd is where a search for a line end stopped, and why.
struct TLineEnd {
  std::uint64_t At;
  TLineEndKind Kind;
};

// ReadWindowAt reads the window at offset, at most size bytes; returns the
// bytes it holds (0 at the end of the data, after a read failure, which is
// kept, or where a stream's bytes have not come, which sets Waiting).
int ReadWindowAt(TSourceWindow& w, std::uint64_t offset, int size = kWindowBytes) {
  if (w.Error != 0) return 0;
  if (w.Bytes.empty()) w.Bytes.resize(kWindowBytes);
  int got = 0;
  IoError e = 0;
  const TSourceRead r = ReadSourceAt(w.Input, offset, w.Bytes.data(), size, got, e);
  if (r == TSourceRead::Failed) w.Error = e;
  if (r == TSourceRead::Waiting) w.Waiting = true;
  w.Start = offset;
  w.Length = r == TSourceRead::Data ? got : 0;
  w.Reached = std::max(w.Reached, offset + static_cast<std::uint64_t>(w.Length));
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
  return pos + FindByte(p, n, c);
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

// Probe walks the lines from ProbeAt until a form-feed line decides that the
// input is paged by form feeds, or kFormFeedProbeBytes or the data's end
// decide that it is not; where a stream's bytes have not come it stops,
// undecided, to go on from the same line later.
void Probe(TPageIndex& index) {
  TSourceWindow& w = index.Source;
  std::uint64_t pos = index.ProbeAt;
  bool formFeeds = false;
  while (pos < kFormFeedProbeBytes) {
    const int first = ByteAt(w, pos);
    if (first < 0) break;
    const TLineEnd end = FindLineEnd(w, pos, kFormFeedProbeBytes + 1);
    const std::uint64_t next = end.Kind == TLineEndKind::Found ? AfterLineEnd(w, end.At) : end.At;
    if (w.Waiting) return;
    if (first == 12 && end.At == pos + 1 && end.Kind != TLineEndKind::Limit) {
      formFeeds = true;
      break;
    }
    if (end.Kind != TLineEndKind::Found) break;
    pos = next;
    index.ProbeAt = pos;
  }
  if (w.Waiting) return;
  index.ByFormFeeds = formFeeds;
  index.Probed = true;
}

// ForgetPages keeps only page 1, at the input's start.
void ForgetPages(TPageIndex& index) {
  index.Checkpoints.assign(1, TCheckpoint{1, 0});
  index.Found = 1;
  index.LastStart = 0;
  index.Stretch.assign(1, 0);
  index.StretchFirst = 1;
  index.Complete = false;
  index.End = 0;
}

// AddPage adds the page that starts at end, after the last page found.
void AddPage(TPageIndex& index, std::uint64_t end) {
  ++index.Found;
  index.LastStart = end;
  const TCheckpoint& last = index.Checkpoints.back();
  const auto stretchEnd = index.StretchFirst + static_cast<TPageNumber>(index.Stretch.size());
  if (index.Found - last.Page >= kCheckpointPages || end - last.Offset >= kCheckpointBytes) {
    index.Checkpoints.push_back({index.Found, end});
    index.StretchFirst = index.Found;
    index.Stretch.assign(1, end);
  } else if (stretchEnd == index.Found && !index.Stretch.empty()) {
    // The walk goes on from the stretch's last page: keep it going, so that
    // a page just walked past is at hand.
    index.Stretch.push_back(end);
  }
}

static_assert(kWindowBytes <= kMaxPageBytes, "a form-feed line in the window always closes its page");
constexpr int kFreshWindowBytes = kWindowBytes / 4;
constexpr TPageNumber kPagesOneByOne = 16;

// StepFormFeedPages adds at once the pages, up to page upTo and up to the
// first that ends room bytes or more from the last page's start, whose
// closing form-feed lines the window holds from there on (their ends and the
// bytes after them), as StepPage would one by one; a window that holds less
// than kFreshWindowBytes from there is read again there first, unless the
// walk goes to one of the next kPagesOneByOne pages. Returns true when it
// added a page.
//
// The pages between two checkpoints are only counted; the page that makes
// the next checkpoint, or passes room, is added alone, as are the pages of a
// walk to one of the next few pages (going on a page keeps the stretch going).
// The stretch is not carried on over counted pages.
bool StepFormFeedPages(TPageIndex& index, std::uint64_t& walked, TPageNumber upTo, std::uint64_t room) {
  TSourceWindow& w = index.Source;
  const std::uint64_t start = index.LastStart;
  int held = Available(w, start);
  if (held < kFreshWindowBytes && upTo - index.Found > kPagesOneByOne) held = ReadWindowAt(w, start);
  if (held == 0) return false;
  const unsigned char* bytes = BytesAt(w, start);
  const auto n = static_cast<std::size_t>(held);
  std::size_t at = 0;  // where the next page starts, from start
  while (index.Found < upTo && at < room) {
    const TCheckpoint& last = index.Checkpoints.back();
    // Pages that end before edge and come before the page rule's next
    // checkpoint are no checkpoints.
    const std::uint64_t edge = std::min<std::uint64_t>({last.Offset + kCheckpointBytes - start, room, n});
    const TPageNumber plain = upTo - index.Found <= kPagesOneByOne
                                  ? 0
                                  : std::min(upTo - index.Found, kCheckpointPages - 1 - (index.Found - last.Page));
    std::size_t end = at;
    const std::size_t counted =
        at < edge && plain > 0 ? FormFeedLines(bytes, static_cast<std::size_t>(edge), at, static_cast<std::size_t>(plain), end) : 0;
    index.Found += static_cast<TPageNumber>(counted);
    index.LastStart = start + end;
    at = end;
    if (index.Found >= upTo || at >= room) break;
    if (FormFeedLines(bytes, n, at, 1, end) == 0) break;
    AddPage(index, start + end);
    at = end;
  }
  walked += at;
  return at > 0;
}

// StepPage walks the last page found to its end: the next page's start, or
// the data's end, or, in an input paged by form feeds, the pages that close
// in the window (to page upTo, and to the first that makes the walk room
// bytes or longer). Adds the walked bytes to walked; returns true when a page
// was added, false when the data ended or its bytes have not come (Waiting).
bool StepPage(TPageIndex& index, std::uint64_t& walked, TPageNumber upTo = INT64_MAX, std::uint64_t room = UINT64_MAX) {
  TSourceWindow& w = index.Source;
  if (index.Complete || index.Found >= upTo) return false;
  w.Waiting = false;
  if (!index.Probed) {
    Probe(index);
    w.Waiting = false;
    if (index.Probed && index.ByFormFeeds && index.Found > 1) {
      // The pages cut by lines so far are not this input's pages.
      ForgetPages(index);
      ++index.Recuts;
      return true;
    }
  }
  if (index.ByFormFeeds && StepFormFeedPages(index, walked, upTo, room)) return true;
  w.Waiting = false;
  const std::uint64_t start = index.LastStart;
  const std::uint64_t end = PageEndFrom(index, start);
  const bool more = ByteAt(w, end) >= 0;
  if (w.Waiting) return false;
  walked += end - start;
  if (!more) {
    index.Complete = true;
    index.End = end;
    return false;
  }
  AddPage(index, end);
  return true;
}

}  // namespace

IoError OpenPageIndex(TPageIndex& index, std::string_view name, std::int32_t linesPerPage) {
  ClosePageIndex(index);
  TSource s;
  const IoError e = OpenSource(s, name);
  if (e != 0) return e;
  OpenPageIndexOn(index, std::move(s), linesPerPage);
  const IoError readError = index.Source.Error;
  if (readError != 0) ClosePageIndex(index);
  return readError;
}

void OpenPageIndexOn(TPageIndex& index, TSource&& s, std::int32_t linesPerPage) {
  ClosePageIndex(index);
  index.Source.Input = s;
  s = TSource{};
  index.LinesPerPage = std::max<std::int32_t>(1, linesPerPage);
  index.Probed = false;
  index.ProbeAt = 0;
  ForgetPages(index);
  if (!IsStream(index)) ReadWindowAt(index.Source, 0, kFirstReadBytes);
  Probe(index);
}

void ClosePageIndex(TPageIndex& index) {
  TSource s = TakeSource(index);
  CloseSource(s);
}

TSource TakeSource(TPageIndex& index) {
  TSource s = index.Source.Input;
  index = TPageIndex{};
  return s;
}

bool SetLinesPerPage(TPageIndex& index, std::int32_t linesPerPage) {
  linesPerPage = std::max<std::int32_t>(1, linesPerPage);
  if (index.LinesPerPage == linesPerPage) return false;
  index.LinesPerPage = linesPerPage;
  if (index.ByFormFeeds || !IsOpen(index.Source.Input)) return false;
  ForgetPages(index);
  return true;
}

bool FindPage(TPageIndex& index, TPageNumber k) {
  if (!IsOpen(index.Source.Input) || k < 1) return false;
  std::uint64_t walked = 0;
  while (index.Found < k && StepPage(index, walked, k)) {
  }
  return index.Found >= k;
}

bool FindPages(TPageIndex& index, std::uint64_t budget, TPageNumber upTo) {
  if (!IsOpen(index.Source.Input)) return true;
  std::uint64_t walked = 0;
  while (walked < budget && index.Found < upTo && StepPage(index, walked, upTo, budget - walked)) {
  }
  return index.Complete;
}

TPageNumber FindAllPages(TPageIndex& index) {
  if (!IsOpen(index.Source.Input)) return 0;
  std::uint64_t walked = 0;
  while (StepPage(index, walked)) {
  }
  return index.Found;
}

TPageNumber KnownPageCount(const TPageIndex& index) { return index.Found; }

TPageNumber PageHolding(TPageIndex& index, std::uint64_t offset) {
  if (!IsOpen(index.Source.Input)) return 0;
  std::uint64_t walked = 0;
  while (index.LastStart <= offset && StepPage(index, walked)) {
  }
  if (offset >= index.LastStart) return index.Found;
  const auto after = std::upper_bound(index.Checkpoints.begin(), index.Checkpoints.end(), offset,
                                      [](std::uint64_t o, const TCheckpoint& c) { return o < c.Offset; });
  TPageNumber k = std::prev(after)->Page;
  while (k < index.Found && PageStart(index, k + 1) <= offset) ++k;
  return k;
}

// PageStart looks in the stretch, or walks from the stretch's last page or
// from the checkpoint before page k, keeping what it walks past.
std::uint64_t PageStart(TPageIndex& index, TPageNumber k) {
  if (k == index.Found) return index.LastStart;
  const auto size = static_cast<TPageNumber>(index.Stretch.size());
  if (k >= index.StretchFirst && k < index.StretchFirst + size) {
    return index.Stretch[static_cast<std::size_t>(k - index.StretchFirst)];
  }
  const auto after = std::upper_bound(index.Checkpoints.begin(), index.Checkpoints.end(), k,
                                      [](TPageNumber p, const TCheckpoint& c) { return p < c.Page; });
  const TCheckpoint& from = *std::prev(after);
  if (size == 0 || index.StretchFirst != from.Page || k < index.StretchFirst) {
    index.StretchFirst = from.Page;
    index.Stretch.assign(1, from.Offset);
  }
  while (index.StretchFirst + static_cast<TPageNumber>(index.Stretch.size()) <= k) {
    index.Stretch.push_back(PageEndFrom(index, index.Stretch.back()));
  }
  return index.Stretch.back();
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

std::string ReadPageText(TPageIndex& index, TPageNumber k) {
  if (!FindPage(index, k)) return {};
  FindPage(index, k + 1);
  if (index.Found < k) return {};  // the pages were cut again
  const std::uint64_t start = PageStart(index, k);
  std::uint64_t end = 0;
  if (k < index.Found) end = PageStart(index, k + 1);
  else if (index.Complete) end = index.End;
  else end = PageEndFrom(index, start);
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

// FindBytes searches window by window; a window that holds less than the
// pattern from the scan's place is read again from there, so a match across
// two windows is found.
TScanEnd FindBytes(TPageIndex& index, std::string_view pattern, std::uint64_t& at, std::uint64_t budget,
                   std::uint64_t limit, TByteFold fold) {
  TSourceWindow& w = index.Source;
  const auto m = static_cast<std::uint64_t>(pattern.size());
  const TByteFinder& finder = LastByteFinder(pattern, fold);
  w.Waiting = false;
  for (std::uint64_t scanned = 0; scanned < budget;) {
    if (at >= limit) return TScanEnd::DataEnd;
    auto held = static_cast<std::uint64_t>(Available(w, at));
    if (held < m && held > 0) held = static_cast<std::uint64_t>(ReadWindowAt(w, at));
    const bool more = w.Waiting || (w.Input.Kind == TSourceKind::Stream && !w.Input.Ended);
    if (held < m) return more ? TScanEnd::Waiting : TScanEnd::DataEnd;
    // Matches that start before limit end before limit + m - 1.
    if (limit - at < held - m + 1) held = limit - at + m - 1;
    const auto n = static_cast<std::size_t>(held);
    const std::size_t hit = FindFirstMatch(finder, BytesAt(w, at), n);
    if (hit != n) {
      at += hit;
      return TScanEnd::Found;
    }
    at += held - m + 1;
    scanned += held;
  }
  return TScanEnd::Spent;
}

// FindBytesBack reads the window that ends at at (or starts at floor) and
// searches it from its end; the next window ends m - 1 bytes into this one,
// so a match across two windows is found.
TScanEnd FindBytesBack(TPageIndex& index, std::string_view pattern, std::uint64_t& at, std::uint64_t budget,
                       std::uint64_t floor, TByteFold fold) {
  TSourceWindow& w = index.Source;
  const auto m = static_cast<std::uint64_t>(pattern.size());
  const TByteFinder& finder = LastByteFinder(pattern, fold);
  w.Waiting = false;
  for (std::uint64_t scanned = 0; scanned < budget;) {
    if (at < floor + m) return TScanEnd::DataEnd;
    const std::uint64_t start = std::max(floor, at - std::min<std::uint64_t>(at, kWindowBytes));
    const auto held = std::min(static_cast<std::uint64_t>(ReadWindowAt(w, start)), at - start);
    if (held < m) return TScanEnd::DataEnd;
    const auto n = static_cast<std::size_t>(held);
    const std::size_t hit = FindLastMatch(finder, BytesAt(w, start), n);
    if (hit != n) {
      at = start + hit;
      return TScanEnd::Found;
    }
    if (start == floor) return TScanEnd::DataEnd;
    at = start + m - 1;
    scanned += held;
  }
  return TScanEnd::Spent;
}

// ReopenEnd forgets the end found and the window that showed it.
void ReopenEnd(TPageIndex& index) {
  ReopenEnd(index.Source.Input);
  index.Source.Length = 0;
  index.Source.NextLf = kNotSearched;
  index.Source.NextCr = kNotSearched;
  index.Complete = false;
  index.End = 0;
}

IoError TakeSpoolFailure(TPageIndex& index) {
  TSource& s = index.Source.Input;
  if (s.SpoolError == 0 || s.SpoolErrorTold) return 0;
  s.SpoolErrorTold = true;
  return s.SpoolError;
}

TSourceChange InputChange(const TPageIndex& index, std::string_view name) {
  return SourceChange(index.Source.Input, name, index.Source.Reached);
}

std::string_view InputBytes(TPageIndex& index, std::uint64_t offset, std::size_t count, std::string& storage) {
  const TSourceWindow& w = index.Source;
  if (offset >= w.Start && offset - w.Start + count <= static_cast<std::uint64_t>(w.Length)) {
    return {reinterpret_cast<const char*>(BytesAt(w, offset)), count};
  }
  storage.assign(count, '\0');
  std::size_t held = 0;
  while (held < storage.size()) {
    int got = 0;
    IoError e = 0;
    const int ask = static_cast<int>(std::min<std::size_t>(storage.size() - held, kWindowBytes));
    auto* buffer = reinterpret_cast<unsigned char*>(storage.data() + held);
    if (ReadSourceAt(index.Source.Input, offset + held, buffer, ask, got, e) != TSourceRead::Data || got == 0) break;
    held += static_cast<std::size_t>(got);
  }
  storage.resize(held);
  return storage;
}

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
