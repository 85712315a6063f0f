// Fuzzes the terminal key decoder with bytes and time ticks: it must never
// crash, keep its parameters and pastes bounded, give only key presses, Alt
// releases and one mark for each mouse or paste event queued, and never hold a
// lone ESC, the Alt for the Alt number or an unended paste longer than its wait.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/keyrules.h"
#include "console/termkeys.h"

namespace {

// Check stops the fuzzer when a condition does not hold.
void Check(bool condition) {
  if (!condition) std::abort();
}

// CheckEvents applies the key rules to events and checks what they give.
void CheckEvents(const std::vector<TKeyEvent>& events, TKeyState& state, TTermKeyParser& parser) {
  for (const TKeyEvent& e : events) {
    if (!e.IsKey) {
      TInputEvent other;
      Check(TakeOtherEvent(parser, other));
      Check(other.Kind == TInputKind::Mouse || (other.Kind == TInputKind::Paste && other.Text.size() <= kMaxPasteBytes));
      continue;
    }
    Check(e.Down || e.VirtualKey == kVkMenu);
    ApplyKeyEvent(state, e);
    while (HasPendingCode(state)) TakePendingCode(state);
  }
}

}  // namespace

// Byte 0xFE followed by n lets n milliseconds pass; every other byte is fed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TTermKeyParser parser;
  TKeyState state;
  std::vector<TKeyEvent> events;
  std::int64_t now = 0;
  for (std::size_t i = 0; i < size; ++i) {
    events.clear();
    if (data[i] == 0xFE && i + 1 < size) {
      now += data[++i];
      FeedTermTick(parser, now, events);
    } else {
      FeedTermByte(parser, data[i], now, events);
    }
    Check(parser.Params.size() <= 16 && parser.PasteText.size() <= kMaxPasteBytes);
    CheckEvents(events, state, parser);
    Check(parser.Others.empty());  // every queued event had its mark
  }
  events.clear();
  FeedTermTick(parser, now + kLoneEscMs, events);
  CheckEvents(events, state, parser);
  Check(parser.State != TTermState::Escape);
  events.clear();
  FeedTermTick(parser, now + kLoneEscMs + kAltHoldMs + kPasteIdleMs, events);
  CheckEvents(events, state, parser);
  Check(!parser.AltHeld && !state.AltNumberTyped && parser.State != TTermState::Paste);
  return 0;
}
