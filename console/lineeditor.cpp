#include "console/lineeditor.h"

#include "textbasics/sysname.h"

namespace {

// BackspaceAtEnd removes the last character when the position is at the end.
void BackspaceAtEnd(TLineEdit& e, std::string& echo) {
  if (e.Line.empty() || e.Position != static_cast<int>(e.Line.size())) return;
  if (e.Beyond > 0) {  // a character not shown goes, without an echo
    --e.Beyond;
    if (static_cast<int>(e.BeyondTexts.size()) > e.Beyond) e.BeyondTexts.pop_back();
    return;
  }
  e.Line.pop_back();
  e.Texts.pop_back();
  --e.Position;
  echo += "\b \b";
}

// MoveRight echoes the character at the position and passes it.
void MoveRight(TLineEdit& e, std::string& echo) {
  if (e.Position >= static_cast<int>(e.Line.size())) return;
  echo += e.Line[e.Position];
  ++e.Position;
}

// MoveToEnd moves right until the position is at the end.
void MoveToEnd(TLineEdit& e, std::string& echo) {
  while (e.Position < static_cast<int>(e.Line.size())) MoveRight(e, echo);
}

// MoveLeft lowers the position by one and echoes 8.
void MoveLeft(TLineEdit& e, std::string& echo) {
  if (e.Position == 0) return;
  --e.Position;
  echo += '\b';
}

// FinishLine ends the line with CR LF. The echo passes the rest of the line
// first, so that what follows stands below all of it.
void FinishLine(TLineEdit& e, std::string& echo) {
  MoveToEnd(e, echo);
  echo += "\r\n";
  e.Line += "\r\n";
  e.Done = true;
}

// TypeChar puts code at the position, overwriting or appending.
void TypeChar(TLineEdit& e, std::uint8_t code, std::string_view text, std::string& echo) {
  std::string bytes = text.empty() ? SystemName(std::string(1, static_cast<char>(code))) : std::string(text);
  if (e.Position >= kMaxEditedLine) {
    if (static_cast<int>(e.BeyondTexts.size()) < kKeptBeyondLine) e.BeyondTexts.push_back(std::move(bytes));
    if (e.Beyond < kMaxEditedLine) ++e.Beyond;
    return;
  }
  if (e.Position < static_cast<int>(e.Line.size())) {
    e.Line[e.Position] = static_cast<char>(code);
    e.Texts[static_cast<std::size_t>(e.Position)] = std::move(bytes);
  } else {
    e.Line += static_cast<char>(code);
    e.Texts.push_back(std::move(bytes));
  }
  echo += static_cast<char>(code);
  ++e.Position;
}

// SecondCodeKey applies the second code of a pair.
void SecondCodeKey(TLineEdit& e, std::uint8_t code, std::string& echo) {
  switch (code) {
    case kScanEnter: FinishLine(e, echo); break;
    case kScanHome: while (e.Position > 0) MoveLeft(e, echo); break;
    case kScanLeft: MoveLeft(e, echo); break;
    case kScanRight: MoveRight(e, echo); break;
    case kScanEnd: MoveToEnd(e, echo); break;
    case kScanKeypadSlash: TypeChar(e, '/', {}, echo); break;
    default: break;
  }
}

}  // namespace

std::string EditLineKey(TLineEdit& edit, std::uint8_t code, std::string_view text) {
  std::string echo;
  if (edit.AfterZero) {
    edit.AfterZero = false;
    SecondCodeKey(edit, code, echo);
    return echo;
  }
  switch (code) {
    case kKeyNone: edit.AfterZero = true; break;
    case kKeyEnter: FinishLine(edit, echo); break;
    case kKeyBackspace:
    case kKeyCtrlS: BackspaceAtEnd(edit, echo); break;
    case kKeyEsc:
    case kKeyCtrlY:
      MoveToEnd(edit, echo);
      while (!edit.Line.empty()) BackspaceAtEnd(edit, echo);
      break;
    case kKeyCtrlZ: break;
    default: TypeChar(edit, code, text, echo); break;
  }
  return echo;
}

std::string EditedText(const TLineEdit& edit) {
  std::string text;
  for (const std::string& bytes : edit.Texts) text += bytes;
  for (const std::string& bytes : edit.BeyondTexts) text += bytes;
  if (edit.Done) text += "\r\n";
  return text;
}
