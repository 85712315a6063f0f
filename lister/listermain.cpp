// The lister's run: arguments, the pipe copy, and the key loop on the console.
#include "lister/listermain.h"

#include "console/console.h"
#include "lister/drawview.h"
#include "lister/messages.h"
#include "lister/pipecopy.h"
#include "lister/stdstreams.h"
#include "lister/viewer.h"

namespace {

constexpr int kKeyTickMs = 50;                       // how often the screen's size is looked at
constexpr std::uint64_t kIdleFindBytes = 1u << 22;  // pages found between two looks at the keys

// SayError writes one of the lister's lines to standard error.
void SayError(const std::string& line) { SysWriteError(line); }

// CopyAll copies every file to standard output; returns the exit code.
int CopyAll(const std::vector<std::string>& names) {
  const bool utf8 = SysErrorIsTerminal();
  int code = 0;
  for (const std::string& name : names) {
    const TCopyResult r = CopyFileTo(name, SysStandardOutput());
    if (r.Step == TCopyStep::Done) continue;
    code = 2;
    if (r.Step == TCopyStep::Open) SayError(OpenFailureLine(name, r.Error, utf8));
    else SayError(CopyFailureLine(name, r.Step == TCopyStep::Read, r.Error, utf8));
    if (r.Step == TCopyStep::Write) break;
  }
  return code;
}

// OpenableNames returns the names of the files that open, and says which do
// not; failed is set when one does not.
std::vector<std::string> OpenableNames(const std::vector<std::string>& names, bool& failed) {
  const bool utf8 = SysErrorIsTerminal();
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    SysHandle h = -1;
    const IoError e = SysOpenForReading(name, h);
    if (e == 0) {
      SysClose(h);
      kept.push_back(name);
    } else {
      SayError(OpenFailureLine(name, e, utf8));
      failed = true;
    }
  }
  return kept;
}

// FollowScreenSize takes the screen's size now; returns true when it changed.
bool FollowScreenSize(TViewer& v) {
  const TConsoleSize size = ConsoleScreenSize();
  if (size.Columns == v.Columns && size.Rows == v.Rows) return false;
  ResizeViewer(v, size.Columns, size.Rows);
  return true;
}

// NextKey waits at most ms for a key and reads both codes of a pair.
bool NextKey(int ms, TKey& key) {
  std::uint8_t code = 0;
  if (!ReadKeyCharWithin(ms, code)) return false;
  key = {code, 0};
  if (code == 0) key.Scan = ReadKeyChar();
  return true;
}

// ClearOnLeaving leaves the screen blank in the colours the console had at the start.
void ClearOnLeaving(std::uint8_t startAttribute) {
  const TConsoleSize size = ConsoleScreenSize();
  ColourAttribute = startAttribute;
  SetTextWindow(1, 1, static_cast<std::uint8_t>(std::min(size.Columns, 255)),
                static_cast<std::uint8_t>(std::min(size.Rows, 255)));
  ClearTextWindow();
  ShowConsoleCursor(true);
  FlushConsoleOutput();
}

// ListOnTerminal shows the files on the console; returns false when none opened.
bool ListOnTerminal(const std::vector<std::string>& names) {
  StartConsole(TCtrlZ::Suspends);  // as in less: Ctrl+Z suspends, fg goes on
  const std::uint8_t startAttribute = ColourAttribute;
  TViewer v;
  v.Names = names;
  const TConsoleSize size = ConsoleScreenSize();
  v.Columns = size.Columns;
  v.Rows = size.Rows;
  bool opened = false;
  for (std::int32_t k = 1; k <= static_cast<std::int32_t>(names.size()) && !opened; ++k) {
    opened = OpenListedFile(v, k, false) == 0;
  }
  if (opened) RunViewerLoop(v);
  CloseViewer(v);
  ClearOnLeaving(startAttribute);
  EndConsole();
  return opened;
}

}  // namespace

// RunViewerLoop draws, then takes keys; between keys it follows resizes and
// finds more pages so that the page count shows.
void RunViewerLoop(TViewer& v) {
  FollowScreenSize(v);
  DrawViewer(v);
  while (!v.Quit) {
    bool redraw = FollowScreenSize(v);
    if (!v.Index.Complete) redraw |= FindPages(v.Index, kIdleFindBytes);
    if (redraw) DrawViewer(v);
    TKey key;
    if (!NextKey(v.Index.Complete ? kKeyTickMs : 0, key)) continue;
    ApplyKey(v, key);
    if (v.Quit) break;
    FollowScreenSize(v);
    DrawViewer(v);
  }
}

// ListerMain picks the way of listing: usage, pipe copy, or the terminal.
int ListerMain(const std::vector<std::string>& names) {
  if (names.empty()) {
    SayError(UsageLine(SysErrorIsTerminal()));
    return 2;
  }
  if (!SysOutputIsTerminal()) return CopyAll(names);
  bool failed = false;
  const std::vector<std::string> kept = OpenableNames(names, failed);
  if (kept.empty()) return 2;
  if (!ListOnTerminal(kept)) failed = true;
  return failed ? 2 : 0;
}
