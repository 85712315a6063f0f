#include "console/mouserecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyrules.h"

namespace {

// Describe converts the records in turn, from no button held, and returns the
// events as "M<button>[r]@col,row[+mods]".
std::string Describe(const std::vector<TWinMouseRecord>& records) {
  std::uint32_t held = 0;
  std::vector<TInputEvent> events;
  for (const TWinMouseRecord& r : records) AppendMouseEvents(r, held, events);
  std::string out;
  for (const TInputEvent& e : events) {
    EXPECT_EQ(e.Kind, TInputKind::Mouse);
    out += "M" + std::to_string(e.Button) + (e.Released ? "r" : "") + "@" + std::to_string(e.Col) + "," +
           std::to_string(e.Row) + (e.Mods ? "+" + std::to_string(e.Mods) : "") + " ";
  }
  return out;
}

constexpr std::uint32_t Turn(int delta) { return static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16; }

TEST(MouseRecord, Table) {
  struct Case {
    std::vector<TWinMouseRecord> Records;
    std::string Expected;
  };
  const Case cases[] = {
      // Press and release of each button, in the terminal's numbering.
      {{{kWinLeftButton, 0, 0, 3, 4}, {0, 0, 0, 3, 4}}, "M1@3,4 M1r@3,4 "},
      {{{kWinMiddleButton, 0, 0, 1, 1}, {0, 0, 0, 2, 1}}, "M2@1,1 M2r@2,1 "},
      {{{kWinRightButton, 0, 0, 80, 25}, {0, 0, 0, 80, 25}}, "M3@80,25 M3r@80,25 "},
      // A move with a button held, or with none, and a double click's second
      // record of the same state, give nothing new.
      {{{kWinLeftButton, 0, 0, 1, 1}, {kWinLeftButton, 0, kWinMouseMoved, 5, 1}, {0, 0, kWinMouseMoved, 6, 1}},
       "M1@1,1 M1r@6,1 "},
      {{{0, 0, kWinMouseMoved, 9, 9}}, ""},
      {{{kWinLeftButton, 0, 0, 1, 1}, {kWinLeftButton, 0, kWinDoubleClick, 1, 1}}, "M1@1,1 "},
      // Two buttons changing in one record: both.
      {{{kWinLeftButton, 0, 0, 1, 1}, {kWinRightButton, 0, 0, 1, 1}}, "M1@1,1 M1r@1,1 M3@1,1 "},
      // The wheel: up, down, right, left; a zero turn gives nothing; the
      // wheel changes no held button.
      {{{Turn(120), 0, kWinWheeled, 2, 3}, {Turn(-120), 0, kWinWheeled, 2, 3}}, "M4@2,3 M5@2,3 "},
      {{{Turn(120), 0, kWinHWheeled, 1, 1}, {Turn(-240), 0, kWinHWheeled, 1, 1}}, "M7@1,1 M6@1,1 "},
      {{{0, 0, kWinWheeled, 1, 1}}, ""},
      {{{kWinLeftButton, 0, 0, 1, 1}, {Turn(120) | kWinLeftButton, 0, kWinWheeled, 1, 1}, {0, 0, 0, 1, 1}},
       "M1@1,1 M4@1,1 M1r@1,1 "},
      // Modifiers.
      {{{kWinLeftButton, kShift | kLeftCtrl, 0, 1, 1}}, "M1@1,1+3 "},
      {{{Turn(-120), kRightAlt, kWinWheeled, 1, 1}}, "M5@1,1+4 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.Records), c.Expected) << c.Expected;
}

}  // namespace
