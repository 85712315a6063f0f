// The lister's key table and the line typed on its status line.
#include "lister/viewkeys.h"

#include "console/console.h"

namespace {

// Cmd returns a command of kind, with no number and no text.
TCommand Cmd(TCommandKind kind) { return TCommand{kind, 0, {}}; }

// PairCommand returns the command for a key that comes as 0 and a second code.
TCommand PairCommand(TEntry& entry, std::uint8_t scan) {
  switch (scan) {
    case kScanPageDown: case kScanRight: return Cmd(TCommandKind::NextPage);
    case kScanPageUp: case kScanLeft: return Cmd(TCommandKind::PreviousPage);
    case kScanDown: return Cmd(TCommandKind::RowDown);
    case kScanUp: return Cmd(TCommandKind::RowUp);
    case kScanHome: return Cmd(TCommandKind::FirstPage);
    case kScanEnd: return Cmd(TCommandKind::LastPage);
    case kScanF10: return Cmd(TCommandKind::Quit);
    case kScanKeypadSlash: entry = {TEntryKind::SearchText, {}}; return {};
    default: return {};
  }
}

// CharCommand returns the command for a key that comes as one code.
TCommand CharCommand(TEntry& entry, std::uint8_t code) {
  switch (code) {
    case ' ': case kKeyEnter: return Cmd(TCommandKind::NextPage);
    case kKeyBackspace: return Cmd(TCommandKind::PreviousPage);
    case kKeyEsc: case 'q': case 'Q': return Cmd(TCommandKind::Quit);
    case 'n': return Cmd(TCommandKind::SearchAgain);
    case 'R': return Cmd(TCommandKind::Reload);
    case 'F': return Cmd(TCommandKind::Follow);
    case '/': entry = {TEntryKind::SearchText, {}}; return {};
    default: break;
  }
  if (code >= '0' && code <= '9') entry = {TEntryKind::PageNumber, std::string(1, static_cast<char>(code))};
  return {};
}

// PageNumberOf returns the number that digits spell (they are at most nine).
std::int32_t PageNumberOf(const std::string& digits) {
  std::int32_t n = 0;
  for (char d : digits) n = n * 10 + (d - '0');
  return n;
}

// FinishEntry ends the entry with Enter and returns what it asks for.
TCommand FinishEntry(TEntry& entry) {
  const TEntry done = entry;
  entry = {};
  if (done.Kind == TEntryKind::PageNumber) return TCommand{TCommandKind::GoToPage, PageNumberOf(done.Text), {}};
  if (done.Text.empty()) return Cmd(TCommandKind::SearchAgain);
  return {TCommandKind::Search, 0, done.Text};
}

// Typable returns true when code may go into the entry being typed.
bool Typable(const TEntry& entry, std::uint8_t code) {
  if (entry.Kind == TEntryKind::PageNumber) return code >= '0' && code <= '9' && entry.Text.size() < kMaxPageDigits;
  return (code >= 32 || code == kKeyTab) && code != 127 && entry.Text.size() < kMaxSearchText;
}

// DropLastByte takes the last byte off the entry; an empty search text, or a
// page number without digits, ends the entry.
void DropLastByte(TEntry& entry) {
  if (entry.Text.empty()) {
    entry = {};
    return;
  }
  entry.Text.pop_back();
  if (entry.Kind == TEntryKind::PageNumber && entry.Text.empty()) entry = {};
}

// EntryCommand applies a key to the entry being typed: Enter finishes it, Esc
// drops it, Backspace takes a byte off, other keys are typed or ignored.
TCommand EntryCommand(TEntry& entry, TKey key) {
  if (key.Code == 0 && key.Scan == kScanKeypadSlash) key = {'/', 0};
  if (key.Code == 0) return {};
  if (key.Code == kKeyEnter) return FinishEntry(entry);
  if (key.Code == kKeyEsc) entry = {};
  else if (key.Code == kKeyBackspace) DropLastByte(entry);
  else if (Typable(entry, key.Code)) entry.Text.push_back(static_cast<char>(key.Code));
  return {};
}

}  // namespace

// KeyCommand sends the key to the entry being typed, or looks it up in the key table.
TCommand KeyCommand(TEntry& entry, TKey key) {
  if (entry.Kind != TEntryKind::None) return EntryCommand(entry, key);
  if (key.Code == 0) return PairCommand(entry, key.Scan);
  return CharCommand(entry, key.Code);
}
