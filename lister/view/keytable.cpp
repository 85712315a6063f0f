// The key table.
#include "lister/view/keytable.h"

#include <cctype>

namespace {

using enum TCommandKind;

constexpr TKeySpec K(TKeyName key) { return {key}; }
// Leaving Key at None is what sends Matches and Label on to the text.
constexpr TKeySpec T(std::string_view text) { return {TKeyName::None, text}; }
constexpr TKeySpec Ctrl(std::string_view letter) { return {TKeyName::None, letter, kModCtrl}; }
// Works on its own copy, so any spec can be wrapped: EscThen(T(" ")) keeps the text and changes
// only the prefix.
constexpr TKeySpec EscThen(TKeySpec key) {
  key.Prefix = TKeyPrefix::Esc;
  return key;
}
constexpr TKeySpec ColonThen(std::string_view text) { return {TKeyName::None, text, 0, TKeyPrefix::Colon}; }
// Has neither a name nor a text; the Digits flag alone makes IsUsed count it as a key.
constexpr TKeySpec kAnyDigit{TKeyName::None, {}, 0, TKeyPrefix::None, true};

// Row order is the order on the help screen. A row gives either a command or a start, with the
// other left at None. The first row fills all seven slots of kMaxBindingKeys, so an eighth key
// there needs a larger limit; shorter rows leave default specs, which IsUsed rejects.
constexpr TKeyBinding kBindings[] = {
    {{K(TKeyName::PageDown), K(TKeyName::Right), T(" "), K(TKeyName::Enter), T("f"), Ctrl("f"), EscThen(T(" "))},
     NextPage, TBindingStart::None, "k\x94vetkez\x8B lap"},
    {{K(TKeyName::PageUp), K(TKeyName::Left), K(TKeyName::Backspace), T("b"), Ctrl("b")},
     PreviousPage, TBindingStart::None, "el\x8Bz\x8B lap"},
    {{K(TKeyName::Down), T("j"), Ctrl("n")}, RowDown, TBindingStart::None, "egy sorral lejjebb"},
    {{K(TKeyName::Up), T("k"), Ctrl("p")}, RowUp, TBindingStart::None, "egy sorral feljebb"},
    {{K(TKeyName::Home), T("g"), T("<")}, FirstPage, TBindingStart::None, "els\x8B lap"},
    {{K(TKeyName::End), T("G"), T(">")}, LastPage, TBindingStart::None, "utols\xA2 lap"},
    {{kAnyDigit}, None, TBindingStart::PageNumber, "majd Enter vagy g: a megadott sz\xA0m\xA3 lap"},
    {{T("/")}, None, TBindingStart::SearchForward, "sz\x94veg Enter: keres\x82s el\x8Bre"},
    {{T("?")}, None, TBindingStart::SearchBackward, "sz\x94veg Enter: keres\x82s visszafel\x82"},
    {{T("n")}, SearchAgain, TBindingStart::None, "keres\x82s \xA3jra, ugyanarra"},
    {{T("N")}, SearchReverse, TBindingStart::None, "keres\x82s \xA3jra, a m\xA0sik ir\xA0nyba"},
    {{EscThen(T("u"))}, ToggleMarks, TBindingStart::None, "a tal\xA0latok jel\x94l\x82se ki / be"},
    {{ColonThen("n")}, NextFile, TBindingStart::None, "k\x94vetkez\x8B f\xA0jl"},
    {{ColonThen("p")}, PreviousFile, TBindingStart::None, "el\x8Bz\x8B f\xA0jl"},
    {{T("="), Ctrl("g")}, ShowPosition, TBindingStart::None, "f\xA0jln\x82v, lap, b\xA0jt \x82s m\x82ret"},
    {{T("e")}, SwitchEncoding, TBindingStart::None, "k\xA2" "dol\xA0s: 852 / UTF-8"},
    {{T("R")}, Reload, TBindingStart::None, "\xA3jraolvas\xA0s"},
    {{T("F")}, Follow, TBindingStart::None, "a n\x94vekv\x8B f\xA0jl k\x94vet\x82se"},
    {{T("h"), T("H"), K(TKeyName::F1)}, Help, TBindingStart::None, "ez a s\xA3g\xA2"},
    {{T("q"), T("Q"), K(TKeyName::F10)}, Quit, TBindingStart::None, "kil\x82p\x82s"},
};

// The names of the named keys: in the manual, and on the help screen.
struct TKeyNames {
  TKeyName Key;
  std::string_view Doc;
  std::string_view Help;
};

// Each named key bound above needs an entry here: without one, Label finds no name and returns
// only the prefix, since such a spec has an empty text.
constexpr TKeyNames kKeyNames[] = {
    {TKeyName::Enter, "Enter", "Enter"},       {TKeyName::Escape, "Esc", "Esc"},
    {TKeyName::Backspace, "Backspace", "Backspace"}, {TKeyName::Tab, "Tab", "Tab"},
    {TKeyName::Up, "Up", "\x18"},              {TKeyName::Down, "Down", "\x19"},
    {TKeyName::Right, "Right", "\x1A"},        {TKeyName::Left, "Left", "\x1B"},
    {TKeyName::Home, "Home", "Home"},          {TKeyName::End, "End", "End"},
    {TKeyName::PageUp, "Page Up", "PgUp"},     {TKeyName::PageDown, "Page Down", "PgDn"},
    {TKeyName::F1, "F1", "F1"},                {TKeyName::F10, "F10", "F10"},
};

constexpr std::string_view kDocSpace = "Space";
constexpr std::string_view kHelpSpace = "Sz\xA2k\x94z";
constexpr std::string_view kDocDigits = "digits";
constexpr std::string_view kHelpDigits = "sz\xA0m";

// Builds the label from the prefix outwards, so T("u") after Esc gives "Esc u" and "n" after a
// colon gives ":n". The first kind that fits decides: digits, named key, Ctrl letter, space, plain
// text.
std::string Label(const TKeySpec& key, bool doc) {
  std::string label;
  if (key.Prefix == TKeyPrefix::Esc) label = "Esc ";
  if (key.Prefix == TKeyPrefix::Colon) label = ":";
  if (key.Digits) return label + std::string(doc ? kDocDigits : kHelpDigits);
  for (const TKeyNames& n : kKeyNames) {
    if (n.Key == key.Key && key.Key != TKeyName::None) return label + std::string(doc ? n.Doc : n.Help);
  }
  if (key.Mods & kModCtrl) {
    label += "Ctrl+";
    // Only the label is in capitals: Ctrl("f") shows as Ctrl+F, while Matches still compares with
    // the small f. The cast keeps toupper from getting a negative value, which is undefined.
    for (char c : key.Text) label.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return label;
  }
  // A bare space would be invisible in a list of keys, so it is spelled out.
  if (key.Text == " ") return label + std::string(doc ? kDocSpace : kHelpSpace);
  return label + std::string(key.Text);
}

}  // namespace

// The span points at the constant table, so it stays valid for the whole run.
std::span<const TKeyBinding> KeyBindings() { return kBindings; }

bool IsUsed(const TKeySpec& key) { return key.Key != TKeyName::None || !key.Text.empty() || key.Digits; }

// The prefix must be equal, not merely present: "n" after a colon fits the next-file row and not
// the search row, which expects no prefix.
bool Matches(const TKeySpec& key, TKeyPrefix prefix, const TInputEvent& event) {
  if (!IsUsed(key) || key.Prefix != prefix) return false;
  if (key.Key != TKeyName::None) return event.Kind == TInputKind::Key && event.Key == key.Key && event.Mods == key.Mods;
  // Modifiers are compared exactly, so Ctrl with f fits Ctrl("f") but not T("f"), though the text
  // is the same.
  if (event.Kind != TInputKind::Text || event.Mods != key.Mods) return false;
  // Takes one character per event: "7" fits, "12" does not.
  if (key.Digits) return event.Text.size() == 1 && event.Text[0] >= '0' && event.Text[0] <= '9';
  // Case counts here, which keeps g (first page) apart from G (last page).
  return event.Text == key.Text;
}

std::string DocLabel(const TKeySpec& key) { return Label(key, true); }

std::string HelpLabel(const TKeySpec& key) { return Label(key, false); }
