// Keys through the key table, and the line typed on the status line.
#include "lister/view/viewkeys.h"

#include "lister/view/keytable.h"
#include "lister/search/search.h"

namespace {

// Cmd returns a command of kind, with no number and no text.
TCommand Cmd(TCommandKind kind) { return TCommand{kind, 0, {}}; }

bool IsKey(const TKey& key, TKeyName name) { return key.Kind == TInputKind::Key && key.Key == name && key.Mods == 0; }

// TableCommand looks key, after prefix, up in the key table; a row that
// starts an entry starts it.
TCommand TableCommand(TEntry& entry, TKeyPrefix prefix, const TKey& key) {
  for (const TKeyBinding& row : KeyBindings()) {
    for (const TKeySpec& bound : row.Keys) {
      if (!Matches(bound, prefix, key)) continue;
      switch (row.Start) {
        case TBindingStart::PageNumber: entry = {TEntryKind::PageNumber, key.Text, false}; return {};
        case TBindingStart::SearchForward: entry = {TEntryKind::SearchText, {}, false}; return {};
        case TBindingStart::SearchBackward: entry = {TEntryKind::SearchText, {}, true}; return {};
        case TBindingStart::None: break;
      }
      TCommand command = Cmd(row.Command);
      command.Arrow = IsKey(key, TKeyName::Right) || IsKey(key, TKeyName::Left);
      return command;
    }
  }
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

// Typable returns true when key may go into the entry being typed: a
// character typed (a tab too, in a search text), not a control key.
bool Typable(const TEntry& entry, const TKey& key) {
  const bool typed = key.Kind == TInputKind::Text && (key.Mods & (kModCtrl | kModAlt)) == 0;
  if (entry.Kind == TEntryKind::PageNumber) {
    return typed && key.Text.size() == 1 && key.Text[0] >= '0' && key.Text[0] <= '9' &&
           entry.Text.size() < kMaxPageDigits;
  }
  return (typed || IsKey(key, TKeyName::Tab)) && CharacterCount(entry.Text) < kMaxSearchText;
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
TCommand EntryCommand(TEntry& entry, const TKey& key) {
  const bool pageEnd = entry.Kind == TEntryKind::PageNumber && key.Kind == TInputKind::Text && key.Mods == 0 &&
                       (key.Text == "g" || key.Text == "G");
  if (IsKey(key, TKeyName::Enter) || pageEnd) return FinishEntry(entry);
  if (key.Kind == TInputKind::Key && key.Key == TKeyName::Escape) entry = {};
  else if (key.Kind == TInputKind::Key && key.Key == TKeyName::Backspace) DropLast(entry);
  else if (Typable(entry, key)) entry.Text += key.Kind == TInputKind::Text ? key.Text : std::string("\t");
  return {};
}

// PasteIntoEntry types a paste's characters into the entry, as far as each
// may be typed there; control characters (line ends and tabs too: a paste
// is one line here) are dropped.
void PasteIntoEntry(TEntry& entry, const std::string& text) {
  TKey typed;
  typed.Kind = TInputKind::Text;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    typed.Text.assign(text, i, end - i);
    i = end;
    const auto first = static_cast<unsigned char>(typed.Text[0]);
    const bool c1 = first == 0xC2 && typed.Text.size() == 2 && static_cast<unsigned char>(typed.Text[1]) < 0xA0;
    if (first < 0x20 || first == 0x7F || c1) continue;
    if (Typable(entry, typed)) entry.Text += typed.Text;
  }
}

// Unprefixed returns key as it is after Esc: Alt with a key is how a terminal
// sends Esc and that key typed quickly.
TKey Unprefixed(TKey key) {
  key.Mods &= static_cast<std::uint8_t>(~kModAlt);
  return key;
}

}  // namespace

// KeyCommand sends the key to the entry being typed, or looks it up in the
// key table, after the prefix typed before it. Esc then any key ends the
// prefix: only the table's Esc keys do anything, and none leaves.
TCommand KeyCommand(TEntry& entry, TKey key) {
  if (key.Kind == TInputKind::Paste) {
    if (entry.Kind == TEntryKind::PageNumber || entry.Kind == TEntryKind::SearchText) PasteIntoEntry(entry, key.Text);
    return {};
  }
  if (entry.Kind == TEntryKind::Colon || entry.Kind == TEntryKind::Escape) {
    const TKeyPrefix prefix = entry.Kind == TEntryKind::Colon ? TKeyPrefix::Colon : TKeyPrefix::Esc;
    entry = {};
    return TableCommand(entry, prefix, key);
  }
  if (entry.Kind != TEntryKind::None) return EntryCommand(entry, key);
  if (key.Kind == TInputKind::Key && key.Key == TKeyName::Escape && key.Mods == 0) {
    entry = {TEntryKind::Escape, {}, false};
    return {};
  }
  if ((key.Mods & kModAlt) != 0) return TableCommand(entry, TKeyPrefix::Esc, Unprefixed(key));
  if (key.Kind == TInputKind::Text && key.Mods == 0 && key.Text == ":") {
    entry = {TEntryKind::Colon, {}, false};
    return {};
  }
  return TableCommand(entry, TKeyPrefix::None, key);
}
