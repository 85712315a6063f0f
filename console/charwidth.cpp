// Character widths and clusters: binary searches in the generated runs.
#include "console/charwidth.h"

#include <algorithm>

// Widths and cluster joins are looked up by code point in sorted, non-overlapping runs, and a code
// point in no run gets the caller's fallback.
extern const TCharRun kWidthRuns[];
extern const int kWidthRunCount;
extern const TCharRun kClusterRuns[];
extern const int kClusterRunCount;

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kEmojiPresentation = 0xFE0F;  // VS16: the character before shows as emoji
constexpr int kExtends = 1;
constexpr int kRegionalIndicator = 2;
constexpr int kPictographic = 3;
constexpr int kWide = 2;

// RunValue returns the value of the run holding cp, or fallback.
int RunValue(const TCharRun* runs, int count, char32_t cp, int fallback) {
  const TCharRun* end = runs + count;
  // This finds the first run ending at or after cp; it may begin past cp, so First is checked too
  // and a gap gives the fallback.
  const TCharRun* it = std::lower_bound(runs, end, cp, [](const TCharRun& r, char32_t c) { return r.Last < c; });
  return it != end && it->First <= cp ? it->Value : fallback;
}

}  // namespace

int CharColumns(char32_t cp) { return RunValue(kWidthRuns, kWidthRunCount, cp, 1); }

bool JoinsCluster(char32_t prev, char32_t cp, int riBefore) {
  const int role = RunValue(kClusterRuns, kClusterRunCount, cp, 0);
  if (role == kExtends) return true;
  // Indicators pair up from the left: with 1 before, cp completes a flag; with 2, it starts a new
  // cluster.
  if (role == kRegionalIndicator) return riBefore % 2 == 1;
  return role == kPictographic && prev == kZeroWidthJoiner;
}

int ClusterColumns(std::u32string_view cluster) {
  if (cluster.empty()) return 0;
  // Only the first character's width counts; later ones can widen the cluster to 2 but never add
  // up.
  int columns = CharColumns(cluster[0]);
  const bool flag = cluster.size() >= 2 && RunValue(kClusterRuns, kClusterRunCount, cluster[0], 0) == kRegionalIndicator;
  if (flag || cluster.find(kEmojiPresentation) != std::u32string_view::npos) columns = kWide;
  // A lone combining accent has width 0 but still gets one column.
  return std::max(columns, 1);
}
