// The terminal key decoder: a push parser fed the bytes a terminal sends and
// the passing time, giving key events in the console's form. It knows the
// xterm, VT220 and Linux console forms of the cursor, editing and function
// keys, ESC before a key as left Alt, a lone ESC after 50 ms, and UTF-8
// characters as their code page 852 bytes. A character that code page 852
// lacks, and each byte of malformed UTF-8, is the key kPlaceholderByte that
// carries the bytes typed as its text, so that a name keeps them.
// Unknown sequences are swallowed whole, so the keys after them are not lost.
//
// Events that are no key (an SGR mouse report "ESC [ < b ; x ; y M/m", and a
// bracketed paste "ESC [ 200 ~ ... ESC [ 201 ~") go to the parser's Others
// queue; in the key events, a TKeyEvent with IsKey false marks the place of
// each, so that their order with the keys holds. A paste keeps at most
// kMaxPasteBytes of its text (cut at a character's start); the rest is
// dropped. A paste whose end never comes ends kPasteIdleMs after its last
// byte, so that the keys after it are keys again.
//
// A terminal reports no Alt release. Keys at the keypad's digit positions
// held with Alt (the digits themselves, the cursor block, keypad 5) type into
// the Alt number, so the decoder releases Alt itself: before the next key
// that is not one of them, or once no such key came for 1 s. A terminal
// sends Alt with a main-row digit as it sends Alt with a keypad digit, so
// both type into the Alt number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/inputevent.h"
#include "console/keyrules.h"

// How long a lone ESC waits for the rest of a sequence.
inline constexpr int kLoneEscMs = 50;

// How long Alt counts as held after a key that typed into the Alt number.
inline constexpr int kAltHoldMs = 1000;

// The most text a paste keeps.
inline constexpr std::size_t kMaxPasteBytes = 64 * 1024;

// How long a paste waits for its next byte before it counts as ended.
inline constexpr int kPasteIdleMs = 2000;

enum class TTermState : std::uint8_t { Ground, Escape, Csi, Ss3, LinuxFn, Utf8, Paste };

// TTermKeyParser is the decoder's state between bytes.
struct TTermKeyParser {
  TTermState State = TTermState::Ground;
  bool Alt = false;           // an ESC came before the key being decoded
  std::int64_t EscTime = 0;   // when the ESC came
  std::string Params;         // parameter bytes of a CSI or SS3 sequence
  bool Overlong = false;      // the parameters passed their limit
  char32_t CodePoint = 0;     // UTF-8 character being collected
  char Raw[4] = {};           // its bytes so far
  std::uint8_t RawSize = 0;
  char32_t LeastCodePoint = 0;  // the least the character's length may hold
  int Continuations = 0;      // UTF-8 bytes still to come
  bool AltHeld = false;       // Alt is held for the Alt number
  std::int64_t AltTime = 0;   // when the last key typed into the Alt number began
  bool ExpectReport = false;  // a cursor position report was asked for
  bool HasReport = false;     // a report came: ReportCol, ReportRow
  int ReportCol = 0;
  int ReportRow = 0;
  int Untypable = 0;          // characters typed that code page 852 lacks (or malformed bytes)
  std::string PasteText;      // the paste being collected
  std::size_t PasteEndMatch = 0;  // bytes of the paste's end sequence seen so far
  bool PasteFull = false;     // the paste passed kMaxPasteBytes: the rest is dropped
  std::int64_t PasteTime = 0; // when its last byte came
  std::vector<TInputEvent> Others;  // mouse and paste events not yet taken, oldest first
};

// TakeOtherEvent takes the oldest event of Others (for a key event with
// IsKey false); false when none waits.
bool TakeOtherEvent(TTermKeyParser& parser, TInputEvent& event);

// FeedTermByte feeds one byte that arrived at nowMs; appends the events it
// completes to out.
void FeedTermByte(TTermKeyParser& parser, std::uint8_t b, std::int64_t nowMs, std::vector<TKeyEvent>& out);

// FeedTermTick tells the parser the time is nowMs: an ESC waiting 50 ms or
// more becomes the Esc key (or Alt with '[' / 'O' when nothing followed them),
// and an Alt held 1 s for the Alt number is released.
void FeedTermTick(TTermKeyParser& parser, std::int64_t nowMs, std::vector<TKeyEvent>& out);

// The terminal's answer to a cursor position request ("ESC [ 6 n") is
// "ESC [ row ; col R", which is also the form of F3 with modifiers (row 1).
// An answer is taken as such while one is expected (from the request until an
// answer comes, however late), or when its row is not 1; it yields no key.

// TakeCursorReport returns true with the reported position when an answer came,
// and forgets it.
bool TakeCursorReport(TTermKeyParser& parser, int& col, int& row);

// TermParserWaitMs returns how long the parser can wait before it needs a
// tick, or -1 when it needs none.
int TermParserWaitMs(const TTermKeyParser& parser, std::int64_t nowMs);

// TStreamKeyDecoder turns the bytes of an input that is not a terminal into
// key presses: each byte is one key, and LF, CR or CR LF is the Enter key.
// With Utf8 set (text in a UTF-8 locale) a UTF-8 character is one key, its
// code page 852 byte; one the code page lacks, and each byte of a malformed
// one, is the key kPlaceholderByte with the bytes as its text. With
// ReadsOtherBytes set too, a byte 128-255 of no UTF-8 character is the
// character that OtherBytes gives it (a code page's), as if typed in UTF-8.
struct TStreamKeyDecoder {
  bool AfterCr = false;  // the last byte was CR: an LF now belongs to it
  bool Utf8 = false;
  bool ReadsOtherBytes = false;
  std::array<char32_t, 128> OtherBytes{};  // for bytes 128-255; below 128: none
  char Pending[4] = {};  // the bytes of a UTF-8 character begun
  std::uint8_t PendingSize = 0;
  int Untypable = 0;     // characters that code page 852 lacks (or malformed bytes)
};

// FeedStreamByte feeds one byte of such an input; appends its key to out.
void FeedStreamByte(TStreamKeyDecoder& decoder, std::uint8_t b, std::vector<TKeyEvent>& out);

// FinishStream tells the decoder that the input has ended: the bytes of a
// UTF-8 character cut short by the end become placeholder keys in out.
void FinishStream(TStreamKeyDecoder& decoder, std::vector<TKeyEvent>& out);
