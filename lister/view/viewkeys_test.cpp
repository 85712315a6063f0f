#include "lister/view/viewkeys.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/keycodes.h"
#include "lister/testing/testkeys.h"
#include "textbasics/codepage.h"

namespace {

// Typed runs keys through one entry and returns the last command.
TCommand Typed(TEntry& entry, const std::vector<TKey>& keys) {
  TCommand last;
  for (TKey k : keys) last = KeyCommand(entry, k);
  return last;
}

TEST(ViewKeys, KeyTableOutsideAnEntry) {
  struct Case {
    TKey Key;
    TCommandKind Kind;
  };
  const std::vector<Case> cases = {
      {Pair(kScanPageDown), TCommandKind::NextPage},  {Char(' '), TCommandKind::NextPage},
      {Char(kKeyEnter), TCommandKind::NextPage},      {Pair(kScanDown), TCommandKind::RowDown},
      {Pair(kScanRight), TCommandKind::NextPage},     {Pair(kScanPageUp), TCommandKind::PreviousPage},
      {Char(kKeyBackspace), TCommandKind::PreviousPage}, {Pair(kScanUp), TCommandKind::RowUp},
      {Pair(kScanLeft), TCommandKind::PreviousPage},  {Pair(kScanHome), TCommandKind::FirstPage},
      {Pair(kScanEnd), TCommandKind::LastPage},
      {Char('q'), TCommandKind::Quit},                {Pair(kScanF10), TCommandKind::Quit},
      {Char('n'), TCommandKind::SearchAgain},         {Char('x'), TCommandKind::None},
      {Char('R'), TCommandKind::Reload},              {Char('F'), TCommandKind::Follow},
      {Pair(kScanInsert), TCommandKind::None},
      // The keys a less user brings.
      {Char('f'), TCommandKind::NextPage},            {Char(kKeyCtrlF), TCommandKind::NextPage},
      {Char('b'), TCommandKind::PreviousPage},        {Char(kKeyCtrlB), TCommandKind::PreviousPage},
      {Char('g'), TCommandKind::FirstPage},           {Char('<'), TCommandKind::FirstPage},
      {Char('G'), TCommandKind::LastPage},            {Char('>'), TCommandKind::LastPage},
      {Char('j'), TCommandKind::RowDown},             {Char(kKeyCtrlN), TCommandKind::RowDown},
      {Char('k'), TCommandKind::RowUp},               {Char(kKeyCtrlP), TCommandKind::RowUp},
      {Char('N'), TCommandKind::SearchReverse},       {Char('='), TCommandKind::ShowPosition},
      {Char(kKeyCtrlG), TCommandKind::ShowPosition},  {Char('h'), TCommandKind::Help},
      {Char('H'), TCommandKind::Help},                {Pair(kScanF1), TCommandKind::Help},
      {Char('e'), TCommandKind::SwitchEncoding},
  };
  for (const Case& c : cases) {
    TEntry entry;
    EXPECT_EQ(KeyCommand(entry, c.Key).Kind, c.Kind) << c.Key.Text << "/" << int(c.Key.Key);
    EXPECT_EQ(entry.Kind, TEntryKind::None);
  }
}

TEST(ViewKeys, PageNumberTypedThenEnter) {
  TEntry entry;
  EXPECT_EQ(KeyCommand(entry, Char('1')).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::PageNumber);
  const TCommand go = Typed(entry, {Char('x'), Pair(kScanDown), Char('2'), Char(kKeyEnter)});
  EXPECT_EQ(go.Kind, TCommandKind::GoToPage);
  EXPECT_EQ(go.Number, 12);
  EXPECT_EQ(entry.Kind, TEntryKind::None);

  EXPECT_EQ(Typed(entry, std::vector<TKey>(20, Char('9'))).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Text, std::string(kMaxPageDigits, '9'));
  EXPECT_EQ(KeyCommand(entry, Char(kKeyEnter)).Number, 999999999);
}

TEST(ViewKeys, EscAndBackspaceLeaveAnEntryWithoutACommand) {
  TEntry entry;
  EXPECT_EQ(Typed(entry, {Char('4'), Char(kKeyEsc)}).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::None);
  EXPECT_EQ(Typed(entry, {Char('4'), Char('5'), Char(kKeyBackspace), Char(kKeyBackspace)}).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::None);
  EXPECT_EQ(Typed(entry, {Char('/'), Char('a'), Char(kKeyEsc)}).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::None);
  // Outside an entry, Esc begins a two-key command.
  EXPECT_EQ(KeyCommand(entry, Char(kKeyEsc)).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::Escape);
}

TEST(ViewKeys, EscIsAPrefixThatNeverQuits) {
  TKey altU = Char('u');
  altU.Mods = kModAlt;  // a terminal's Esc and u typed at once
  struct Case {
    std::vector<TKey> Keys;
    TCommandKind Kind;
  };
  const std::vector<Case> cases = {
      {{Char(kKeyEsc), Char('u')}, TCommandKind::ToggleMarks},
      {{altU}, TCommandKind::ToggleMarks},
      {{Char(kKeyEsc), Char(' ')}, TCommandKind::NextPage},
      // Esc before a key of no Esc command, or before a key that alone
      // would quit, does nothing.
      {{Char(kKeyEsc), Char('q')}, TCommandKind::None},
      {{Char(kKeyEsc), Pair(kScanF10)}, TCommandKind::None},
      {{Char(kKeyEsc), Char(kKeyEsc)}, TCommandKind::None},
      {{Char(kKeyEsc), Char('x')}, TCommandKind::None},
      {{Char(kKeyEsc)}, TCommandKind::None},
  };
  for (const Case& c : cases) {
    TEntry entry;
    EXPECT_EQ(Typed(entry, c.Keys).Kind, c.Kind) << c.Keys.back().Text;
  }
  // The key after the one that ended the prefix is a key of its own.
  TEntry entry;
  EXPECT_EQ(Typed(entry, {Char(kKeyEsc), Char('x'), Char('q')}).Kind, TCommandKind::Quit);
}

TEST(ViewKeys, SearchTextTypedThenEnter) {
  TEntry entry;
  const TCommand search = Typed(entry, {Char('/'), Char('a'), Char('q'), Char(kKeyBackspace), Char('n'), Char(' '),
                                        Char('\x82'), Pair(kScanKeypadSlash), Char(kKeyEnter)});
  EXPECT_EQ(search.Kind, TCommandKind::Search);
  EXPECT_EQ(search.Text, "an \xC3\xA9/");  // a search text is kept in UTF-8
  const TCommand again = Typed(entry, {Pair(kScanKeypadSlash), Char('\x01'), Char(kKeyEnter)});
  EXPECT_EQ(again.Kind, TCommandKind::Search);
  EXPECT_EQ(again.Text, "");
  EXPECT_EQ(Typed(entry, {Char('/'), Char('x'), Char(kKeyBackspace), Char(kKeyBackspace)}).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::None);
}

TEST(ViewKeys, SearchTextKeepsEveryCharacterAsTypedAndBackspaceTakesAWholeOne) {
  // A character code page 852 lacks comes as the placeholder key with its
  // UTF-8; the placeholder's own character (the black square) comes without.
  const TKey euro = Untypable("\xE2\x82\xAC");
  const TKey han = Untypable("\xE4\xB8\xAD");
  const TKey stray = Untypable("\xE1");  // a byte that started no character
  TEntry entry;
  const TCommand search = Typed(entry, {Char('?'), euro, han, Char(kKeyBackspace), Char('\x82'), Char(kPlaceholderByte),
                                        stray, Char(kKeyEnter)});
  EXPECT_EQ(search.Kind, TCommandKind::Search);
  EXPECT_TRUE(search.Backward);
  EXPECT_EQ(search.Text, "\xE2\x82\xAC\xC3\xA9\xE2\x96\xA0\xE1");
  // Backspace takes the stray byte, then the square, then é, then the euro sign.
  std::vector<std::string> left;
  Typed(entry, {Char('/'), euro, Char('\x82'), Char(kPlaceholderByte), stray});
  for (int k = 0; k < 4; ++k) {
    Typed(entry, {Char(kKeyBackspace)});
    left.push_back(entry.Text);
  }
  EXPECT_EQ(left, (std::vector<std::string>{"\xE2\x82\xAC\xC3\xA9\xE2\x96\xA0", "\xE2\x82\xAC\xC3\xA9", "\xE2\x82\xAC", ""}));
  EXPECT_EQ(entry.Kind, TEntryKind::SearchText);
  // The text holds at most kMaxSearchText characters, however long their UTF-8.
  entry = {};
  Typed(entry, {Char('/')});
  for (std::size_t k = 0; k <= kMaxSearchText; ++k) Typed(entry, {han});
  EXPECT_EQ(entry.Text.size(), 3 * kMaxSearchText);
}

TEST(ViewKeys, PageNumberThenG) {
  TEntry entry;
  const TCommand go = Typed(entry, {Char('4'), Char('2'), Char('g')});
  EXPECT_EQ(go.Kind, TCommandKind::GoToPage);
  EXPECT_EQ(go.Number, 42);
  EXPECT_EQ(entry.Kind, TEntryKind::None);
  EXPECT_EQ(KeyCommand(entry, Char('g')).Kind, TCommandKind::FirstPage);  // g alone: the first page
}

TEST(ViewKeys, QuestionMarkSearchesBackward) {
  TEntry entry;
  EXPECT_EQ(KeyCommand(entry, Char('?')).Kind, TCommandKind::None);
  EXPECT_EQ(entry.Kind, TEntryKind::SearchText);
  EXPECT_TRUE(entry.Backward);
  const TCommand back = Typed(entry, {Char('a'), Char('?'), Char(kKeyEnter)});
  EXPECT_EQ(back.Kind, TCommandKind::Search);
  EXPECT_EQ(back.Text, "a?");
  EXPECT_TRUE(back.Backward);
  EXPECT_FALSE(Typed(entry, {Char('/'), Char('a'), Char(kKeyEnter)}).Backward);
  // An empty text repeats the last search, in the direction the key names.
  for (const bool backward : {true, false}) {
    const TCommand again = Typed(entry, {Char(backward ? '?' : '/'), Char(kKeyEnter)});
    EXPECT_EQ(again.Kind, TCommandKind::Search);
    EXPECT_EQ(again.Text, "");
    EXPECT_EQ(again.Backward, backward);
  }
}

TEST(ViewKeys, ColonThenNOrPChangesTheFile) {
  struct Case {
    std::vector<TKey> Keys;
    TCommandKind Kind;
  };
  const std::vector<Case> cases = {
      {{Char(':'), Char('n')}, TCommandKind::NextFile},
      {{Char(':'), Char('p')}, TCommandKind::PreviousFile},
      {{Char(':'), Char('x')}, TCommandKind::None},
      {{Char(':'), Char(kKeyEsc)}, TCommandKind::None},  // Esc only leaves the entry
      {{Char(':'), Pair(kScanDown)}, TCommandKind::None},
  };
  for (const Case& c : cases) {
    TEntry entry;
    EXPECT_EQ(KeyCommand(entry, c.Keys[0]).Kind, TCommandKind::None);
    EXPECT_EQ(entry.Kind, TEntryKind::Colon);
    EXPECT_EQ(KeyCommand(entry, c.Keys[1]).Kind, c.Kind) << c.Keys[1].Text;
    EXPECT_EQ(entry.Kind, TEntryKind::None);
  }
}

TEST(ViewKeys, OnlyRightAndLeftAreArrowsThatMayScrollSideways) {
  const std::vector<std::pair<TKey, bool>> cases = {
      {Pair(kScanRight), true},  {Pair(kScanLeft), true},   {Pair(kScanPageDown), false},
      {Pair(kScanPageUp), false}, {Char(' '), false},       {Char('f'), false},
      {Char('b'), false},         {Char(kKeyBackspace), false},
  };
  for (const auto& [key, arrow] : cases) {
    TEntry entry;
    EXPECT_EQ(KeyCommand(entry, key).Arrow, arrow) << key.Text << " " << int(key.Key);
  }
}

}  // namespace

namespace {

TKey Paste(std::string text) {
  TKey k;
  k.Kind = TInputKind::Paste;
  k.Text = std::move(text);
  return k;
}

// A paste types into the prompt what may be typed there, never a control
// character, and does nothing elsewhere.
TEST(ViewKeys, APasteTypesIntoThePromptOnly) {
  struct Case {
    std::vector<TKey> Keys;  // a paste, then Enter
    TCommandKind Kind;
    std::string Text;
    std::int32_t Number;
  };
  const Case cases[] = {
      {{Char('/'), Paste("ab\x1b[2J\r\n\tc\x7f\xc2\x9b" "d\xe4\xb8\xad"), Char(kKeyEnter)}, TCommandKind::Search,
       "ab[2Jcd\xe4\xb8\xad", 0},
      {{Char('?'), Char('x'), Paste("yz"), Char('w'), Char(kKeyEnter)}, TCommandKind::Search, "xyzw", 0},
      {{Char('1'), Paste("2x3\n4"), Char(kKeyEnter)}, TCommandKind::GoToPage, "", 1234},
      {{Char('1'), Paste("2345678901234"), Char(kKeyEnter)}, TCommandKind::GoToPage, "", 123456789},
      // Outside a prompt, or after Esc or ':', the paste's "q" and Enter are no keys.
      {{Paste("q\r")}, TCommandKind::None, "", 0},
      {{Char(kKeyEsc), Paste("q"), Char('q')}, TCommandKind::None, "", 0},
      {{Char(':'), Paste("n")}, TCommandKind::None, "", 0},
  };
  for (const Case& c : cases) {
    TEntry entry;
    const TCommand command = Typed(entry, c.Keys);
    EXPECT_EQ(command.Kind, c.Kind) << c.Text;
    EXPECT_EQ(command.Text, c.Text);
    if (c.Kind == TCommandKind::GoToPage) {
      EXPECT_EQ(command.Number, c.Number);
    }
  }
  // A search text takes no more characters from a paste than from keys.
  TEntry entry;
  std::string han;
  for (std::size_t k = 0; k <= kMaxSearchText; ++k) han += "\xe4\xb8\xad";
  const TCommand search = Typed(entry, {Char('/'), Paste(han), Char(kKeyEnter)});
  EXPECT_EQ(search.Text.size(), kMaxSearchText * 3);
}

}  // namespace
