#include "console/termkeys.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "console/glyphs.h"
#include "textbasics/linebreak.h"

namespace {

constexpr std::size_t kMaxParams = 16;

// The sequences around a bracketed paste, after "ESC [".
constexpr std::string_view kPasteStartParams = "200";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// SGR mouse reports: the button code's bits.
constexpr int kMouseButtonBits = 3;
constexpr int kMouseShiftBit = 4;
constexpr int kMouseAltBit = 8;
constexpr int kMouseCtrlBit = 16;
constexpr int kMouseMotionBit = 32;
constexpr int kMouseWheelBit = 64;
// Wheel codes 0-3 (up, down, left, right) are buttons 4-7, as in X.
constexpr int kFirstWheelButton = 4;

// TSpecialKey names a key that delivers no character.
struct TSpecialKey {
  std::uint16_t VirtualKey;
  std::uint16_t ScanCode;
  bool Enhanced;
};

constexpr TSpecialKey kUp{kVkUp, kScanUp, true};
constexpr TSpecialKey kDown{kVkDown, kScanDown, true};
constexpr TSpecialKey kRight{kVkRight, kScanRight, true};
constexpr TSpecialKey kLeft{kVkLeft, kScanLeft, true};
constexpr TSpecialKey kHome{kVkHome, kScanHome, true};
constexpr TSpecialKey kEnd{kVkEnd, kScanEnd, true};
constexpr TSpecialKey kInsert{kVkInsert, kScanInsert, true};
constexpr TSpecialKey kDelete{kVkDelete, kScanDelete, true};
constexpr TSpecialKey kPageUp{kVkPrior, kScanPageUp, true};
constexpr TSpecialKey kPageDown{kVkNext, kScanPageDown, true};
constexpr TSpecialKey kKeypad5{kVkClear, kScanKeypad5, false};
constexpr TSpecialKey kNoKey{0, 0, false};

// FunctionKey returns F1..F12 for n = 1..12.
TSpecialKey FunctionKey(int n) {
  const std::uint16_t scan = n <= 10 ? static_cast<std::uint16_t>(kScanF1 + n - 1) : static_cast<std::uint16_t>(kScanF11Key + n - 11);
  return TSpecialKey{static_cast<std::uint16_t>(kVkF1 + n - 1), scan, false};
}

// ModifierKeys turns an xterm modifier parameter (1 + bits) into control-key bits.
std::uint32_t ModifierKeys(int param) {
  if (param < 2) return 0;
  const int bits = param - 1;
  std::uint32_t keys = 0;
  if (bits & 1) keys |= kShift;
  if (bits & (2 | 8)) keys |= kLeftAlt;
  if (bits & 4) keys |= kLeftCtrl;
  return keys;
}

// ReleaseAlt appends the release of the Alt held for the Alt number.
void ReleaseAlt(TTermKeyParser& p, std::vector<TKeyEvent>& out) {
  if (!p.AltHeld) return;
  out.push_back(AltRelease());
  p.AltHeld = false;
}

// Push appends a key press, releasing a held Alt first unless the key types
// into the Alt number too.
void Push(TTermKeyParser& p, const TKeyEvent& e, std::vector<TKeyEvent>& out) {
  const bool altDigit = IsAltDigitPress(e);
  if (!altDigit) ReleaseAlt(p, out);
  out.push_back(e);
  if (altDigit) {
    p.AltHeld = true;
    p.AltTime = p.EscTime;
  }
}

// EmitSpecial appends the press of a special key.
void EmitSpecial(TTermKeyParser& p, TSpecialKey key, std::uint32_t keys, std::vector<TKeyEvent>& out) {
  TKeyEvent e;
  e.VirtualKey = key.VirtualKey;
  e.ScanCode = key.ScanCode;
  e.ControlKeys = keys | (key.Enhanced ? kEnhanced : 0) | (p.Alt ? kLeftAlt : 0);
  Push(p, e, out);
}

// EmitChar appends the press of a key that delivers character c.
void EmitChar(TTermKeyParser& p, std::uint16_t vk, std::uint16_t scan, std::uint8_t c, std::uint32_t keys,
              std::vector<TKeyEvent>& out) {
  TKeyEvent e;
  e.VirtualKey = vk;
  e.ScanCode = scan;
  e.Char = c;
  e.ControlKeys = keys;
  // Alt with a key that has no scan code of its own would yield no code at all.
  if (p.Alt && scan != 0) e.ControlKeys |= kLeftAlt;
  Push(p, e, out);
}

// EmitAscii appends the key for a printable ASCII byte.
void EmitAscii(TTermKeyParser& p, std::uint8_t c, std::vector<TKeyEvent>& out) {
  std::uint16_t vk = 0;
  std::uint32_t keys = 0;
  if (c >= 'a' && c <= 'z') vk = static_cast<std::uint16_t>(c - 32);
  if (c >= 'A' && c <= 'Z') {
    vk = c;
    keys = kShift;
  }
  if (c == ' ') vk = kVkSpace;
  std::uint16_t scan = MainKeyScanCode(c);
  if (c >= '0' && c <= '9') {
    vk = c;
    if (p.Alt) {
      vk = static_cast<std::uint16_t>(kVkNumpad0 + (c - '0'));
      scan = kKeypadDigitScan[c - '0'];
    }
  }
  EmitChar(p, vk, scan, c, keys, out);
}

// EmitControl appends the key for a C0 control byte or DEL (ESC excluded).
void EmitControl(TTermKeyParser& p, std::uint8_t b, std::vector<TKeyEvent>& out) {
  switch (b) {
    case kKeyEnter: EmitChar(p, kVkReturn, kScanEnter, kKeyEnter, 0, out); return;
    case kKeyCtrlEnter: EmitChar(p, kVkReturn, kScanEnter, kKeyCtrlEnter, kLeftCtrl, out); return;
    case kKeyTab: EmitChar(p, kVkTab, kScanTab, kKeyTab, 0, out); return;
    case kKeyBackspace:
    case kKeyDel: EmitChar(p, kVkBack, kScanBackspace, kKeyBackspace, 0, out); return;
    case 0: EmitSpecial(p, TSpecialKey{'2', MainKeyScanCode('2'), false}, kLeftCtrl, out); return;
    default: break;
  }
  if (b <= 26) {
    EmitChar(p, static_cast<std::uint16_t>('A' + b - 1), MainKeyScanCode(static_cast<std::uint8_t>('a' + b - 1)), b,
             kLeftCtrl, out);
  } else {
    EmitChar(p, 0, 0, b, kLeftCtrl, out);
  }
}

// Reset returns the parser to the ground state.
void Reset(TTermKeyParser& p) {
  p.State = TTermState::Ground;
  p.Alt = false;
  p.Params.clear();
  p.Overlong = false;
  p.Continuations = 0;
  p.RawSize = 0;
}

// ParseParams splits "a;b;c" into numbers; false when another byte is there.
bool ParseParams(std::string_view params, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
      if (numbers.back() > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

// TildeKey returns the key of "CSI n ~".
TSpecialKey TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11);
    case 23: case 24: return FunctionKey(n - 12);
    default: return kNoKey;
  }
}

// FinalKey returns the key of a CSI or SS3 sequence with final byte f.
TSpecialKey FinalKey(std::uint8_t f) {
  switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'E': case 'G': return kKeypad5;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return kNoKey;
  }
}

// PushOther queues an event that is no key and marks its place among the keys.
void PushOther(TTermKeyParser& p, TInputEvent&& event, std::vector<TKeyEvent>& out) {
  p.Others.push_back(std::move(event));
  TKeyEvent mark;
  mark.IsKey = false;
  out.push_back(mark);
}

// PushMouse queues the mouse event of an SGR report's numbers (code; col; row).
void PushMouse(TTermKeyParser& p, const std::vector<int>& n, bool released, std::vector<TKeyEvent>& out) {
  const int code = n[0];
  if (code & kMouseMotionBit) return;  // movement is not asked for; a drag's moves are dropped
  TInputEvent e;
  e.Kind = TInputKind::Mouse;
  e.Button = (code & kMouseWheelBit) ? kFirstWheelButton + (code & kMouseButtonBits) : 1 + (code & kMouseButtonBits);
  if (!(code & kMouseWheelBit) && (code & kMouseButtonBits) == kMouseButtonBits) return;  // no button
  e.Released = released;
  if (code & kMouseShiftBit) e.Mods |= kModShift;
  if (code & kMouseAltBit) e.Mods |= kModAlt;
  if (code & kMouseCtrlBit) e.Mods |= kModCtrl;
  e.Col = n[1];
  e.Row = n[2];
  PushOther(p, std::move(e), out);
}

// AddPasteByte keeps one byte of a paste's text while it has room; once full,
// the text ends at the last character that began before the limit.
void AddPasteByte(TTermKeyParser& p, std::uint8_t b) {
  if (p.PasteFull) return;
  if (p.PasteText.size() < kMaxPasteBytes) {
    p.PasteText += static_cast<char>(b);
    return;
  }
  p.PasteFull = true;
  std::size_t end = p.PasteText.size();
  while (end > 0 && (static_cast<std::uint8_t>(p.PasteText[end - 1]) & 0xC0) == 0x80) --end;
  if (end > 0 && static_cast<std::uint8_t>(p.PasteText[end - 1]) >= 0xC0) --end;  // a lead whose tail was cut
  if ((b & 0xC0) != 0x80) end = p.PasteText.size();  // the limit fell between two characters
  p.PasteText.resize(end);
}

// EndPaste queues the paste collected.
void EndPaste(TTermKeyParser& p, std::vector<TKeyEvent>& out) {
  TInputEvent e;
  e.Kind = TInputKind::Paste;
  e.Text = std::move(p.PasteText);
  p.PasteText.clear();
  p.PasteText.shrink_to_fit();
  p.PasteEndMatch = 0;
  p.PasteFull = false;
  Reset(p);
  PushOther(p, std::move(e), out);
}

// FeedPaste handles a byte of a paste: text, or part of the end sequence.
void FeedPaste(TTermKeyParser& p, std::uint8_t b, std::int64_t now, std::vector<TKeyEvent>& out) {
  p.PasteTime = now;
  if (b == static_cast<std::uint8_t>(kPasteEnd[p.PasteEndMatch])) {
    if (++p.PasteEndMatch == kPasteEnd.size()) EndPaste(p, out);
    return;
  }
  // The end sequence's first byte appears in it only once, so a mismatch
  // makes the bytes matched text, and this byte may begin the end afresh.
  for (std::size_t i = 0; i < p.PasteEndMatch; ++i) AddPasteByte(p, static_cast<std::uint8_t>(kPasteEnd[i]));
  p.PasteEndMatch = 0;
  if (b == static_cast<std::uint8_t>(kPasteEnd[0])) {
    p.PasteEndMatch = 1;
  } else {
    AddPasteByte(p, b);
  }
}

// FinishSequence decodes a complete CSI or SS3 sequence (unknown ones give nothing).
void FinishSequence(TTermKeyParser& p, std::uint8_t final, std::vector<TKeyEvent>& out) {
  std::vector<int> n;
  const bool csi = p.State == TTermState::Csi;
  if (csi && !p.Overlong && (final == 'M' || final == 'm') && !p.Params.empty() && p.Params[0] == '<') {
    if (ParseParams(std::string_view(p.Params).substr(1), n) && n.size() == 3) PushMouse(p, n, final == 'm', out);
    Reset(p);
    return;
  }
  if (csi && final == '~' && p.Params == kPasteStartParams) {
    Reset(p);
    p.State = TTermState::Paste;
    p.PasteTime = p.EscTime;  // the start's ESC: the paste's time begins there
    p.PasteText.clear();
    p.PasteEndMatch = 0;
    p.PasteFull = false;
    return;
  }
  if (!p.Overlong && ParseParams(p.Params, n)) {
    if (csi && final == 'R' && n.size() == 2 && (p.ExpectReport || n[0] != 1)) {
      p.HasReport = true;
      p.ExpectReport = false;
      p.ReportRow = n[0];
      p.ReportCol = n[1];
      Reset(p);
      return;
    }
    const int mod = n.size() >= 2 ? n[1] : (csi ? 1 : n[0]);
    TSpecialKey key = kNoKey;
    if (csi && final == '~') key = TildeKey(n[0]);
    if (final != '~') key = FinalKey(final);
    if (csi && final == 'Z' && p.Params.empty()) EmitChar(p, kVkTab, kScanTab, kKeyTab, kShift, out);
    if (!csi && final == 'M') EmitChar(p, kVkReturn, kScanEnter, kKeyEnter, kEnhanced, out);
    if (key.VirtualKey != 0) EmitSpecial(p, key, ModifierKeys(mod), out);
  }
  Reset(p);
}

// EmitPlaceholder appends the key that stands for text, typed but not to be
// shown as it is.
void EmitPlaceholder(TTermKeyParser& p, std::string_view text, std::vector<TKeyEvent>& out) {
  TKeyEvent e;
  e.Char = kPlaceholderByte;
  SetKeyText(e, text);
  ++p.Untypable;
  Push(p, e, out);
}

// EmitRawBytes appends a placeholder key for each byte of a UTF-8 character
// that did not come whole.
void EmitRawBytes(TTermKeyParser& p, std::vector<TKeyEvent>& out) {
  for (std::uint8_t i = 0; i < p.RawSize; ++i) EmitPlaceholder(p, std::string_view(&p.Raw[i], 1), out);
  p.RawSize = 0;
}

// FeedUtf8Lead starts a UTF-8 character; a byte that cannot start one is a
// key of its own.
void FeedUtf8Lead(TTermKeyParser& p, std::uint8_t b, std::vector<TKeyEvent>& out) {
  p.Raw[0] = static_cast<char>(b);
  p.RawSize = 1;
  if (b >= 0xC2 && b <= 0xDF) {
    p.CodePoint = b & 0x1F;
    p.LeastCodePoint = 0x80;
    p.Continuations = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    p.CodePoint = b & 0x0F;
    p.LeastCodePoint = 0x800;
    p.Continuations = 2;
  } else if (b >= 0xF0 && b <= 0xF4) {
    p.CodePoint = b & 0x07;
    p.LeastCodePoint = 0x10000;
    p.Continuations = 3;
  } else {
    EmitRawBytes(p, out);
    Reset(p);
    return;
  }
  p.State = TTermState::Utf8;
}

// FeedGround handles a byte that starts something new.
void FeedGround(TTermKeyParser& p, std::uint8_t b, std::int64_t now, std::vector<TKeyEvent>& out) {
  if (b == kKeyEsc) {
    p.Alt = p.State == TTermState::Escape;
    p.State = TTermState::Escape;
    p.EscTime = now;
    return;
  }
  if (b >= 0x80) {
    FeedUtf8Lead(p, b, out);
    return;
  }
  if (b < 32 || b == kKeyDel) {
    EmitControl(p, b, out);
  } else {
    EmitAscii(p, b, out);
  }
  Reset(p);
}

// FeedEscape handles the byte after an ESC.
void FeedEscape(TTermKeyParser& p, std::uint8_t b, std::int64_t now, std::vector<TKeyEvent>& out) {
  if (b == '[') {
    p.State = TTermState::Csi;
  } else if (b == 'O') {
    p.State = TTermState::Ss3;
  } else if (b == kKeyEsc) {
    FeedGround(p, b, now, out);
  } else {
    p.Alt = true;
    p.State = TTermState::Ground;
    FeedGround(p, b, now, out);
  }
}

// FeedSequence handles a byte inside a CSI or SS3 sequence.
void FeedSequence(TTermKeyParser& p, std::uint8_t b, std::int64_t now, std::vector<TKeyEvent>& out) {
  if (p.State == TTermState::Csi && b == '[' && p.Params.empty()) {
    p.State = TTermState::LinuxFn;
  } else if (b >= 0x20 && b <= 0x3F) {
    if (p.Params.size() < kMaxParams) p.Params += static_cast<char>(b);
    else p.Overlong = true;
  } else if (b >= 0x40 && b <= 0x7E) {
    FinishSequence(p, b, out);
  } else {
    Reset(p);
    FeedGround(p, b, now, out);
  }
}

// FeedLinuxFunction handles the letter of the Linux console's "ESC [ [ A".."E".
void FeedLinuxFunction(TTermKeyParser& p, std::uint8_t b, std::vector<TKeyEvent>& out) {
  if (b >= 'A' && b <= 'E') EmitSpecial(p, FunctionKey(b - 'A' + 1), 0, out);
  Reset(p);
}

// FeedUtf8 handles a byte inside a UTF-8 character.
void FeedUtf8(TTermKeyParser& p, std::uint8_t b, std::int64_t now, std::vector<TKeyEvent>& out) {
  if ((b & 0xC0) != 0x80) {
    const bool alt = p.Alt;
    EmitRawBytes(p, out);
    Reset(p);
    p.Alt = alt;
    FeedGround(p, b, now, out);
    return;
  }
  p.Raw[p.RawSize++] = static_cast<char>(b);
  p.CodePoint = (p.CodePoint << 6) | (b & 0x3F);
  if (--p.Continuations > 0) return;
  // An overlong form, a surrogate or a number past Unicode is no character.
  const char32_t cp = p.CodePoint;
  if (cp < p.LeastCodePoint || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    EmitRawBytes(p, out);
    Reset(p);
    return;
  }
  const std::uint8_t c = Cp852FromCodePoint(cp);
  if (c == 0) EmitPlaceholder(p, std::string_view(p.Raw, p.RawSize), out);
  if (c >= 128) EmitChar(p, 0, 0, c, 0, out);
  if (c != 0 && c < 128) EmitAscii(p, c, out);
  p.RawSize = 0;
  Reset(p);
}

// MsLeft returns the milliseconds from nowMs until waitMs after since, 0 when
// they have passed.
int MsLeft(std::int64_t since, int waitMs, std::int64_t nowMs) {
  const std::int64_t left = since + waitMs - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

// EscWaitMs returns how long an ESC, or an ESC with '[' or 'O' and nothing
// more, may still wait for the rest of its sequence; -1 when none waits.
int EscWaitMs(const TTermKeyParser& p, std::int64_t nowMs) {
  const bool bare = p.Params.empty() && !p.Overlong;
  const bool waiting =
      p.State == TTermState::Escape || ((p.State == TTermState::Csi || p.State == TTermState::Ss3) && bare);
  return waiting ? MsLeft(p.EscTime, kLoneEscMs, nowMs) : -1;
}

// AltWaitMs returns how long Alt stays held for the Alt number; -1 when it is
// not held.
int AltWaitMs(const TTermKeyParser& p, std::int64_t nowMs) {
  return p.AltHeld ? MsLeft(p.AltTime, kAltHoldMs, nowMs) : -1;
}

// PasteWaitMs returns how long a paste may still wait for its next byte; -1
// when no paste is being read.
int PasteWaitMs(const TTermKeyParser& p, std::int64_t nowMs) {
  return p.State == TTermState::Paste ? MsLeft(p.PasteTime, kPasteIdleMs, nowMs) : -1;
}

// PushStreamPlaceholder appends the key that stands for text.
void PushStreamPlaceholder(TStreamKeyDecoder& decoder, std::string_view text, std::vector<TKeyEvent>& out) {
  TKeyEvent e;
  e.Char = kPlaceholderByte;
  SetKeyText(e, text);
  ++decoder.Untypable;
  out.push_back(e);
}

// PushStreamCharacter appends the key of the character cp, typed as text:
// its code page 852 byte, or the placeholder that carries text.
void PushStreamCharacter(TStreamKeyDecoder& decoder, char32_t cp, std::string_view text, std::vector<TKeyEvent>& out) {
  const std::uint8_t c = Cp852ByteOf(cp);
  if (c < 0x80) {
    PushStreamPlaceholder(decoder, text, out);
    return;
  }
  TKeyEvent e;
  e.Char = c;
  out.push_back(e);
}

// PushStreamPending appends a key for each byte of a UTF-8 character that did
// not come whole: the character the byte stands for in OtherBytes, or a
// placeholder that carries the byte.
void PushStreamPending(TStreamKeyDecoder& decoder, std::vector<TKeyEvent>& out) {
  for (std::uint8_t i = 0; i < decoder.PendingSize; ++i) {
    const auto b = static_cast<std::uint8_t>(decoder.Pending[i]);
    const char32_t cp = decoder.ReadsOtherBytes ? decoder.OtherBytes[b - 0x80] : 0;
    if (cp < 0x80) {
      PushStreamPlaceholder(decoder, std::string_view(&decoder.Pending[i], 1), out);
      continue;
    }
    std::string text;
    AppendUtf8(text, cp);
    PushStreamCharacter(decoder, cp, text, out);
  }
  decoder.PendingSize = 0;
}

// FeedStreamUtf8 takes b into the UTF-8 character begun, or as the start of
// one; returns false when b is a byte of its own, after a character cut short.
bool FeedStreamUtf8(TStreamKeyDecoder& decoder, std::uint8_t b, std::vector<TKeyEvent>& out) {
  constexpr std::uint8_t kContinuationMask = 0xC0;
  constexpr std::uint8_t kContinuation = 0x80;
  if (b < 0x80 || (decoder.PendingSize > 0 && (b & kContinuationMask) != kContinuation)) {
    PushStreamPending(decoder, out);
    if (b < 0x80) return false;
  }
  decoder.AfterCr = false;
  decoder.Pending[decoder.PendingSize++] = static_cast<char>(b);
  const std::size_t length = Utf8Length(static_cast<std::uint8_t>(decoder.Pending[0]));
  if (length == 0) {
    PushStreamPending(decoder, out);
    return true;
  }
  if (decoder.PendingSize < length) return true;
  char32_t cp = 0;
  const std::string_view character(decoder.Pending, decoder.PendingSize);
  if (DecodeUtf8(character, cp) != length) {
    PushStreamPending(decoder, out);
    return true;
  }
  PushStreamCharacter(decoder, cp, character, out);
  decoder.PendingSize = 0;
  return true;
}

}  // namespace

void FeedTermByte(TTermKeyParser& parser, std::uint8_t b, std::int64_t nowMs, std::vector<TKeyEvent>& out) {
  switch (parser.State) {
    case TTermState::Ground: FeedGround(parser, b, nowMs, out); break;
    case TTermState::Escape: FeedEscape(parser, b, nowMs, out); break;
    case TTermState::Csi:
    case TTermState::Ss3: FeedSequence(parser, b, nowMs, out); break;
    case TTermState::LinuxFn: FeedLinuxFunction(parser, b, out); break;
    case TTermState::Utf8: FeedUtf8(parser, b, nowMs, out); break;
    case TTermState::Paste: FeedPaste(parser, b, nowMs, out); break;
  }
}

void FeedTermTick(TTermKeyParser& parser, std::int64_t nowMs, std::vector<TKeyEvent>& out) {
  if (EscWaitMs(parser, nowMs) == 0) {
    if (parser.State == TTermState::Escape) {
      EmitChar(parser, kVkEscape, kScanEsc, kKeyEsc, 0, out);
    } else {
      const bool csi = parser.State == TTermState::Csi;
      parser.Alt = true;
      EmitAscii(parser, csi ? '[' : 'O', out);
    }
    Reset(parser);
  }
  if (AltWaitMs(parser, nowMs) == 0) ReleaseAlt(parser, out);
  if (PasteWaitMs(parser, nowMs) == 0) {
    for (std::size_t i = 0; i < parser.PasteEndMatch; ++i) AddPasteByte(parser, static_cast<std::uint8_t>(kPasteEnd[i]));
    EndPaste(parser, out);
  }
}

bool TakeOtherEvent(TTermKeyParser& parser, TInputEvent& event) {
  if (parser.Others.empty()) return false;
  event = std::move(parser.Others.front());
  parser.Others.erase(parser.Others.begin());
  return true;
}

bool TakeCursorReport(TTermKeyParser& parser, int& col, int& row) {
  if (!parser.HasReport) return false;
  parser.HasReport = false;
  col = parser.ReportCol;
  row = parser.ReportRow;
  return true;
}

int TermParserWaitMs(const TTermKeyParser& parser, std::int64_t nowMs) {
  const int esc = EscWaitMs(parser, nowMs);
  const int alt = AltWaitMs(parser, nowMs);
  const int paste = PasteWaitMs(parser, nowMs);
  int wait = -1;
  for (const int w : {esc, alt, paste}) {
    if (w >= 0 && (wait < 0 || w < wait)) wait = w;
  }
  return wait;
}

void FeedStreamByte(TStreamKeyDecoder& decoder, std::uint8_t b, std::vector<TKeyEvent>& out) {
  if (decoder.Utf8 && FeedStreamUtf8(decoder, b, out)) return;
  const bool afterCr = decoder.AfterCr;
  decoder.AfterCr = b == kCR;
  if (b == kLF && afterCr) return;
  TKeyEvent e;
  if (b == kLF || b == kCR) {
    e.VirtualKey = kVkReturn;
    e.ScanCode = kScanEnter;
    e.Char = kKeyEnter;
  } else {
    e.ScanCode = b < 128 ? MainKeyScanCode(b) : 0;
    e.Char = b;
  }
  out.push_back(e);
}

void FinishStream(TStreamKeyDecoder& decoder, std::vector<TKeyEvent>& out) { PushStreamPending(decoder, out); }
