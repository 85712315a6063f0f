#include "console/mouserecord.h"

#include "console/keyrules.h"

namespace {

constexpr int kWheelUp = 4;
constexpr int kWheelLeft = 6;

// The wheel's turn is the signed high word of the button state.
constexpr int kWheelShift = 16;

std::uint8_t ModsOf(std::uint32_t keys) {
  std::uint8_t mods = 0;
  if (keys & kShift) mods |= kModShift;
  if (keys & (kLeftCtrl | kRightCtrl)) mods |= kModCtrl;
  if (keys & (kLeftAlt | kRightAlt)) mods |= kModAlt;
  return mods;
}

TInputEvent MouseEvent(const TWinMouseRecord& record, int button, bool released) {
  TInputEvent e;
  e.Kind = TInputKind::Mouse;
  e.Button = button;
  e.Released = released;
  e.Mods = ModsOf(record.ControlKeys);
  e.Col = record.Col;
  e.Row = record.Row;
  return e;
}

}  // namespace

void AppendMouseEvents(const TWinMouseRecord& record, std::uint32_t& held, std::vector<TInputEvent>& out) {
  if (record.Flags & (kWinWheeled | kWinHWheeled)) {
    const auto turn = static_cast<std::int16_t>(record.ButtonState >> kWheelShift);
    if (turn == 0) return;
    // Up and right are positive; a terminal's order is up, down and left, right.
    const int first = (record.Flags & kWinHWheeled) ? kWheelLeft : kWheelUp;
    const bool second = (record.Flags & kWinHWheeled) ? turn > 0 : turn < 0;
    out.push_back(MouseEvent(record, first + (second ? 1 : 0), false));
    return;
  }
  // Buttons 1-3 as a terminal numbers them: left, middle, right.
  const std::uint32_t buttons[] = {kWinLeftButton, kWinMiddleButton, kWinRightButton};
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t bit = buttons[i];
    const bool down = (record.ButtonState & bit) != 0;
    if (down == ((held & bit) != 0)) continue;
    out.push_back(MouseEvent(record, i + 1, !down));
    held ^= bit;
  }
}
