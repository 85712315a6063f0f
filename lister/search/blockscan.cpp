// The finder's filter and the checks of its hits; the filter's loops are in
// the processor's own file.
#include "lister/search/blockscan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "textbasics/codepage.h"

namespace {

constexpr std::size_t kByteValues = 256;

// TByteSet is the bytes that may stand at one place of a match.
using TByteSet = std::array<bool, kByteValues>;

// kCommonness estimates how often a byte stands in text, for the filter to
// take the rarest places: blanks and the common small letters most, line
// ends and UTF-8's lead bytes of accented Latin letters less, the rest little.
constexpr int kBlank = 150, kLineEnd = 25, kLatinLead = 60, kRare = 5;
constexpr std::string_view kLettersByUse = "etaoinshrdlcumwfgypbvkjxqz";
constexpr std::size_t kNeighbourBytes = 2;

// Commonness returns the estimate for byte b.
int Commonness(unsigned char b) {
  if (b == ' ') return kBlank;
  if (b == 10 || b == 13) return kLineEnd;
  if (b == 0xC3 || b == 0xC5) return kLatinLead;
  const std::size_t rank = kLettersByUse.find(static_cast<char>(b));
  if (rank != std::string_view::npos) return 100 - 95 * static_cast<int>(rank) / static_cast<int>(kLettersByUse.size());
  return kRare;
}

// FoldedAlike returns true when the n bytes at text fold, as one run, to the n bytes at folded.
bool FoldedAlike(TFoldBytes fold, const char* text, const char* folded, std::size_t n) {
  constexpr std::size_t kShort = 64;
  char here[kShort];
  std::string longer;
  char* run = here;
  if (n > kShort) {
    longer.assign(text, n);
    run = longer.data();
  } else {
    std::memcpy(here, text, n);
  }
  fold(run, n);
  return std::memcmp(run, folded, n) == 0;
}

// UtfSets returns, for every place of a pattern folded by a UTF-8 fold, the
// bytes that may stand there: a character's place takes the bytes at the same
// place of every character of its length that folds to it. Characters of
// three and four bytes are not looked through: their places take every byte,
// and so never serve the filter.
std::vector<TByteSet> UtfSets(std::string_view pattern, TFoldBytes fold) {
  std::vector<TByteSet> sets(pattern.size(), TByteSet{});
  std::vector<std::size_t> twoByteStarts;
  for (std::size_t i = 0; i < pattern.size();) {
    char32_t cp = 0;
    const std::size_t length = std::max<std::size_t>(1, DecodeUtf8(pattern.substr(i), cp));
    if (length == 1) {
      for (int b = 0; b < 128; ++b) {
        const char c = static_cast<char>(b);
        if (FoldedAlike(fold, &c, pattern.data() + i, 1)) sets[i][static_cast<unsigned char>(b)] = true;
      }
      sets[i][static_cast<unsigned char>(pattern[i])] = true;
    } else if (length == 2) {
      twoByteStarts.push_back(i);
    } else {
      for (std::size_t k = i; k < i + length; ++k) sets[k].fill(true);
    }
    i += length;
  }
  if (twoByteStarts.empty()) return sets;
  constexpr char32_t kFirstTwoByte = 0x80, kFirstThreeByte = 0x800;
  for (char32_t cp = kFirstTwoByte; cp < kFirstThreeByte; ++cp) {
    std::string form;
    AppendUtf8(form, cp);
    for (const std::size_t at : twoByteStarts) {
      if (!FoldedAlike(fold, form.data(), pattern.data() + at, 2)) continue;
      sets[at][static_cast<unsigned char>(form[0])] = true;
      sets[at + 1][static_cast<unsigned char>(form[1])] = true;
    }
  }
  return sets;
}

// ByteSets returns, for every place of the pattern, the bytes of the text
// that may stand there in a match.
std::vector<TByteSet> ByteSets(std::string_view pattern, TByteFold fold) {
  if (fold.Function != nullptr) return UtfSets(pattern, fold.Function);
  std::vector<TByteSet> sets(pattern.size(), TByteSet{});
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto p = static_cast<unsigned char>(pattern[i]);
    if (fold.Table == nullptr) {
      sets[i][p] = true;
      continue;
    }
    for (std::size_t b = 0; b < kByteValues; ++b) sets[i][b] = fold.Table[b] == p;
  }
  return sets;
}

// MakePlace returns the filter place at offset for set; Count is 0 when the
// set is empty or too big to serve.
TFilterPlace MakePlace(std::size_t offset, const TByteSet& set) {
  TFilterPlace place;
  place.Offset = offset;
  for (std::size_t b = 0; b < kByteValues; ++b) {
    if (!set[b]) continue;
    if (place.Count == kMaxFilterBytes) return TFilterPlace{offset, 0, {}};
    place.Bytes[place.Count++] = static_cast<unsigned char>(b);
  }
  for (int k = place.Count; k > 0 && k < kMaxFilterBytes; ++k) place.Bytes[k] = place.Bytes[place.Count - 1];
  return place;
}

// PlaceCommonness sums the estimates of the place's bytes.
int PlaceCommonness(const TFilterPlace& place) {
  int sum = 0;
  for (int k = 0; k < place.Count; ++k) sum += Commonness(place.Bytes[k]);
  return sum;
}

}  // namespace

// MakeByteFinder takes the two rarest places that can serve the filter.
TByteFinder MakeByteFinder(std::string_view pattern, TByteFold fold) {
  TByteFinder finder;
  finder.Pattern = std::string(pattern);
  finder.Fold = fold;
  const std::vector<TByteSet> sets = ByteSets(pattern, fold);
  if (fold.Function != nullptr) {
    for (const TByteSet& set : sets) finder.MayStand.insert(finder.MayStand.end(), set.begin(), set.end());
  }
  std::vector<TFilterPlace> places;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    TFilterPlace place = MakePlace(i, sets[i]);
    if (place.Count > 0) places.push_back(place);
  }
  if (places.empty()) return finder;
  std::stable_sort(places.begin(), places.end(),
                   [](const TFilterPlace& a, const TFilterPlace& b) { return PlaceCommonness(a) < PlaceCommonness(b); });
  const TFilterPlace& rarest = places[0];
  // The second place is the rarest of those more than kNeighbourBytes from
  // the first, where there is one: neighbouring letters go together in words
  // far more often than their commonness says ("zö" of "xilofonzörej" in
  // every "zöld"), and a letter of UTF-8 may take two bytes.
  const auto apart = std::find_if(places.begin() + 1, places.end(), [&](const TFilterPlace& p) {
    return p.Offset > rarest.Offset + kNeighbourBytes || p.Offset + kNeighbourBytes < rarest.Offset;
  });
  const TFilterPlace& next = apart != places.end() ? *apart : places.size() > 1 ? places[1] : places[0];
  finder.Filtered = true;
  finder.Filter.First = rarest.Offset <= next.Offset ? rarest : next;
  finder.Filter.Second = rarest.Offset <= next.Offset ? next : rarest;
  return finder;
}

// LastByteFinder keeps one finder for the program's one search at a time.
const TByteFinder& LastByteFinder(std::string_view pattern, TByteFold fold) {
  static TByteFinder last;
  if (last.Pattern != pattern || last.Fold.Table != fold.Table || last.Fold.Function != fold.Function) {
    last = MakeByteFinder(pattern, fold);
  }
  return last;
}

// MatchesHere folds the bytes the pattern covers, no more: a match starts a
// character, and a character's fold is its own.
bool MatchesHere(const TByteFinder& finder, const unsigned char* bytes) {
  const std::size_t m = finder.Pattern.size();
  const auto* folded = reinterpret_cast<const unsigned char*>(finder.Pattern.data());
  if (finder.Fold.Function != nullptr) {
    for (std::size_t i = 0; i < m; ++i) {
      if (!finder.MayStand[kByteValues * i + bytes[i]]) return false;
    }
    return FoldedAlike(finder.Fold.Function, reinterpret_cast<const char*>(bytes), finder.Pattern.data(), m);
  }
  if (finder.Fold.Table == nullptr) return std::memcmp(bytes, folded, m) == 0;
  for (std::size_t i = 0; i < m; ++i) {
    if (finder.Fold.Table[bytes[i]] != folded[i]) return false;
  }
  return true;
}

// FindFirstMatch checks the filter's hits in order.
std::size_t FindFirstMatch(const TByteFinder& finder, const unsigned char* bytes, std::size_t n) {
  const std::size_t m = finder.Pattern.size();
  if (n < m) return n;
  const std::size_t end = n - m + 1;
  for (std::size_t k = 0; k < end; ++k) {
    if (finder.Filtered) k = NextPairHit(finder.Filter, bytes, k, end);
    if (k == end) break;
    if (MatchesHere(finder, bytes + k)) return k;
  }
  return n;
}

// FindLastMatch checks the filter's hits from the back.
std::size_t FindLastMatch(const TByteFinder& finder, const unsigned char* bytes, std::size_t n) {
  const std::size_t m = finder.Pattern.size();
  if (n < m) return n;
  for (std::size_t end = n - m + 1; end > 0;) {
    std::size_t k = end - 1;
    if (finder.Filtered) {
      k = PreviousPairHit(finder.Filter, bytes, 0, end);
      if (k == end) break;
    }
    if (MatchesHere(finder, bytes + k)) return k;
    end = k;
  }
  return n;
}
