// The lister's key table and the line typed on its status line.
#include "lister/viewkeys.h"

#include "console/keycodes.h"
#include "lister/search.h"
#include "textbasics/codepage.h"

namespace {

// Cmd returns a command of kind, with no number and no text.
TCommand Cmd(TCommandKind kind) { return TCommand{kind, 0, {}}; }

// PairCommand returns the command for a key that comes as 0 and a second code.
TCommand PairCommand(TEntry& entry, std::uint8_t scan) {
  switch (scan) {
    case kScanPageDown: return Cmd(TCommandKind::NextPage);
    case kScanPageUp: return Cmd(TCommandKind::PreviousPage);
    case kScanRight: return {TCommandKind::NextPage, 0, {}, false, true};
    case kScanLeft: return {TCommandKind::PreviousPage, 0, {}, false, true};
    case kScanDown: return Cmd(TCommandKind::RowDown);
    case kScanUp: return Cmd(TCommandKind::RowUp);
    case kScanHome: return Cmd(TCommandKind::FirstPage);
    case kScanEnd: return Cmd(TCommandKind::LastPage);
    case kScanF10: return Cmd(TCommandKind::Quit);
    case kScanF1: return Cmd(TCommandKind::Help);
    case kScanKeypadSlash: entry = {TEntryKind::SearchText, {}, false}; return {};
    default: return {};
  }
}

// CharCommand returns the command for a key that comes as one code.
TCommand CharCommand(TEntry& entry, std::uint8_t code) {
  switch (code) {
    case ' ': case kKeyEnter: case 'f': case kKeyCtrlF: return Cmd(TCommandKind::NextPage);
    case kKeyBackspace: case 'b': case kKeyCtrlB: return Cmd(TCommandKind::PreviousPage);
    case 'j': case kKeyCtrlN: return Cmd(TCommandKind::RowDown);
    case 'k': case kKeyCtrlP: return Cmd(TCommandKind::RowUp);
    case 'g': case '<': return Cmd(TCommandKind::FirstPage);
    case 'G': case '>': return Cmd(TCommandKind::LastPage);
    case kKeyEsc: case 'q': case 'Q': return Cmd(TCommandKind::Quit);
    case 'n': return Cmd(TCommandKind::SearchAgain);
    case 'R': return Cmd(TCommandKind::Reload);
    case 'F': return Cmd(TCommandKind::Follow);
    case 'N': return Cmd(TCommandKind::SearchReverse);
    case 'h': case 'H': return Cmd(TCommandKind::Help);
    case '=': case kKeyCtrlG: return Cmd(TCommandKind::ShowPosition);
    case 'e': return Cmd(TCommandKind::SwitchEncoding);
    case '/': entry = {TEntryKind::SearchText, {}, false}; return {};
    case '?': entry = {TEntryKind::SearchText, {}, true}; return {};
    case ':': entry = {TEntryKind::Colon, {}, false}; return {};
    default: break;
  }
  if (code >= '0' && code <= '9') entry = {TEntryKind::PageNumber, std::string(1, static_cast<char>(code)), false};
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
  return {TCommandKind::Search, 0, done.Text, done.Backward};
}

// ColonCommand takes the key after ':': n and p change the file, any other
// key ends the entry.
TCommand ColonCommand(TEntry& entry, TKey key) {
  entry = {};
  if (key.Code == 'n') return Cmd(TCommandKind::NextFile);
  if (key.Code == 'p') return Cmd(TCommandKind::PreviousFile);
  return {};
}

// Typable returns true when code may go into the entry being typed.
bool Typable(const TEntry& entry, std::uint8_t code) {
  if (entry.Kind == TEntryKind::PageNumber) return code >= '0' && code <= '9' && entry.Text.size() < kMaxPageDigits;
  return (code >= 32 || code == kKeyTab) && code != kKeyDel && CharacterCount(entry.Text) < kMaxSearchText;
}

// TypeKey adds the key's character to the entry: a search text takes the
// UTF-8 the key typed.
void TypeKey(TEntry& entry, const TKey& key) {
  if (entry.Kind != TEntryKind::SearchText) entry.Text.push_back(static_cast<char>(key.Code));
  else if (!key.Text.empty()) entry.Text += key.Text;
  else entry.Text += Cp852ToUtf8(std::string(1, static_cast<char>(key.Code)));
}

// DropLast takes the last character off the entry; an empty search
// text, or a page number without digits, ends the entry.
void DropLast(TEntry& entry) {
  if (entry.Text.empty()) {
    entry = {};
    return;
  }
  DropLastCharacter(entry.Text);
  if (entry.Kind == TEntryKind::PageNumber && entry.Text.empty()) entry = {};
}

// EntryCommand applies a key to the entry being typed: Enter (or g after a
// page number) finishes it, Esc drops it, Backspace takes a character off, other
// keys are typed or ignored.
TCommand EntryCommand(TEntry& entry, TKey key) {
  if (entry.Kind == TEntryKind::Colon) return ColonCommand(entry, key);
  if (key.Code == kKeyNone && key.Scan == kScanKeypadSlash) key = {'/', 0, {}};
  if (key.Code == kKeyNone) return {};
  const bool pageEnd = entry.Kind == TEntryKind::PageNumber && (key.Code == 'g' || key.Code == 'G');
  if (key.Code == kKeyEnter || pageEnd) return FinishEntry(entry);
  if (key.Code == kKeyEsc) entry = {};
  else if (key.Code == kKeyBackspace) DropLast(entry);
  else if (Typable(entry, key.Code)) TypeKey(entry, key);
  return {};
}

}  // namespace

// KeyCommand sends the key to the entry being typed, or looks it up in the key table.
TCommand KeyCommand(TEntry& entry, TKey key) {
  if (entry.Kind != TEntryKind::None) return EntryCommand(entry, key);
  if (key.Code == kKeyNone) return PairCommand(entry, key.Scan);
  return CharCommand(entry, key.Code);
}
