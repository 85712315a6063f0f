// Looking characters up in the case runs.
#include "lister/search/casefold.h"

#include <algorithm>
#include <array>

namespace {

// RunOf returns the run that holds cp, or nullptr.
const TCaseRun* RunOf(char32_t cp) {
  const TCaseRun* end = kCaseRuns + kCaseRunCount;
  const TCaseRun* run = std::upper_bound(kCaseRuns, end, cp, [](char32_t c, const TCaseRun& r) { return c < r.First; });
  if (run == kCaseRuns) return nullptr;
  --run;
  if (cp > run->Last || (cp - run->First) % run->Step != 0) return nullptr;
  return run;
}

// The characters of one and two bytes in UTF-8 are looked up in a table
// made once: they are most of what is folded.
constexpr char32_t kFirstThreeByte = 0x800;

const std::array<char16_t, kFirstThreeByte>& TwoByteFolds() {
  static const std::array<char16_t, kFirstThreeByte> folds = [] {
    std::array<char16_t, kFirstThreeByte> table{};
    for (char32_t cp = 0; cp < kFirstThreeByte; ++cp) {
      const TCaseRun* run = RunOf(cp);
      table[cp] = static_cast<char16_t>(run == nullptr ? cp : cp + run->Delta);
    }
    return table;
  }();
  return folds;
}

}  // namespace

char32_t FoldCodePoint(char32_t cp) {
  if (cp < kFirstThreeByte) return TwoByteFolds()[cp];
  const TCaseRun* run = RunOf(cp);
  return run == nullptr ? cp : static_cast<char32_t>(static_cast<std::int64_t>(cp) + run->Delta);
}

// HasOtherCase looks, for a character that folds to itself, for a run that
// folds to it.
bool HasOtherCase(char32_t cp) {
  if (FoldCodePoint(cp) != cp) return true;
  for (std::size_t k = 0; k < kCaseRunCount; ++k) {
    const TCaseRun& run = kCaseRuns[k];
    const auto from = static_cast<std::int64_t>(cp) - run.Delta;
    if (run.Delta != 0 && from >= run.First && from <= run.Last && (from - run.First) % run.Step == 0) return true;
  }
  return false;
}

bool IsCapitalLetter(char32_t cp) {
  const TCaseRun* run = RunOf(cp);
  return run != nullptr && run->Capital;
}
