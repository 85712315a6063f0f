// TPageLines: one page of output lines, 20 text lines and the form-feed line at most.
// The conversion builds its pages with the inline operations here; TakeFirstLine
// belongs to the reference model it is checked against (library
// conversion_reference, tests only).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline constexpr int kPageSlots = 21;

struct TPageLines {
  std::uint8_t LineCount = 0;
  std::array<std::string, kPageSlots> Lines;  // slot k (1-based) is Lines[k - 1]
};

// ClearPage makes the page empty; the slots keep their strings.
inline void ClearPage(TPageLines& page) { page.LineCount = 0; }

// PageLineCount returns the number of lines the page holds.
inline std::uint8_t PageLineCount(const TPageLines& page) { return page.LineCount; }

// AddLine appends a copy of line as the page's new last line; a full page is
// left as it is.
inline void AddLine(TPageLines& page, std::string_view line) {
  if (page.LineCount >= kPageSlots) return;
  ++page.LineCount;
  std::string& slot = page.Lines[page.LineCount - 1u];
  if (line.size() <= slot.size()) {  // shorter than the slot's old line: copy over it
    std::memmove(slot.data(), line.data(), line.size());
    slot.resize(line.size());
  } else {
    slot.assign(line);
  }
}

// TakeFirstLine removes the page's first line into line (page holds at least one).
void TakeFirstLine(TPageLines& page, std::string& line);
