// The block scanner's loops on x86-64 with SSE2, which every such processor
// has: 64 bytes a step, in four 16-byte vectors whose compares are joined
// into one 64-bit mask only where a step holds a hit. The bytes past the last
// whole step are taken one at a time.
#include <emmintrin.h>

#include "lister/search/blockscan.h"
#include "lister/search/blockscan_bytes.h"

namespace {

constexpr std::size_t kVector = 16;
constexpr std::size_t kStep = 64;

inline __m128i Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// TPlaceVectors is a filter place's bytes, each in every lane.
struct TPlaceVectors {
  __m128i Bytes[kMaxFilterBytes];
};

TPlaceVectors PlaceVectors(const TFilterPlace& place) {
  TPlaceVectors v;
  for (int k = 0; k < kMaxFilterBytes; ++k) v.Bytes[k] = _mm_set1_epi8(static_cast<char>(place.Bytes[k]));
  return v;
}

// InPlace returns the lanes of block that hold one of the place's first N
// bytes (N is 1, 2 or 4: a shorter set repeats its last byte).
template <int N>
inline __m128i InPlace(__m128i block, const TPlaceVectors& place) {
  __m128i found = _mm_cmpeq_epi8(block, place.Bytes[0]);
  for (int k = 1; k < N; ++k) found = _mm_or_si128(found, _mm_cmpeq_epi8(block, place.Bytes[k]));
  return found;
}

// TPairVectors is both places of a filter as vectors, and their offsets.
struct TPairVectors {
  TPlaceVectors First;
  TPlaceVectors Second;
  std::size_t FirstOffset;
  std::size_t SecondOffset;
};

// Hits16 returns the lanes of the sixteen offsets from p that the filter hits.
template <int N>
inline __m128i Hits16(const TPairVectors& f, const unsigned char* p) {
  return _mm_and_si128(InPlace<N>(Load(p + f.FirstOffset), f.First), InPlace<N>(Load(p + f.SecondOffset), f.Second));
}

// Mask64 returns a mask of the 64 offsets from p that the filter hits, or 0
// at the cost of one test when there is none.
template <int N>
inline std::uint64_t Mask64(const TPairVectors& f, const unsigned char* p) {
  const __m128i h0 = Hits16<N>(f, p), h1 = Hits16<N>(f, p + 16), h2 = Hits16<N>(f, p + 32), h3 = Hits16<N>(f, p + 48);
  if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) return 0;
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h0))) |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h1))) << 16 |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h2))) << 32 |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h3))) << 48;
}

template <int N>
std::size_t NextHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end) {
  const TPairVectors f{PlaceVectors(filter.First), PlaceVectors(filter.Second), filter.First.Offset, filter.Second.Offset};
  std::size_t k = from;
  for (; end - k >= kStep && k < end; k += kStep) {
    const std::uint64_t mask = Mask64<N>(f, bytes + k);
    if (mask != 0) return k + static_cast<std::size_t>(__builtin_ctzll(mask));
  }
  for (; k < end; ++k) {
    if (blockscan_bytes::PairHits(filter, bytes, k)) return k;
  }
  return end;
}

template <int N>
std::size_t PreviousHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end) {
  const TPairVectors f{PlaceVectors(filter.First), PlaceVectors(filter.Second), filter.First.Offset, filter.Second.Offset};
  std::size_t k = end;
  for (; k - from >= kStep; k -= kStep) {
    const std::uint64_t mask = Mask64<N>(f, bytes + k - kStep);
    if (mask != 0) return k - kStep + 63 - static_cast<std::size_t>(__builtin_clzll(mask));
  }
  for (; k > from; --k) {
    if (blockscan_bytes::PairHits(filter, bytes, k - 1)) return k - 1;
  }
  return end;
}

// Lanes returns how many of each place's bytes the vector loops compare.
int Lanes(const TPairFilter& filter) {
  const int most = filter.First.Count > filter.Second.Count ? filter.First.Count : filter.Second.Count;
  return most <= 1 ? 1 : most <= 2 ? 2 : 4;
}

// ByteMask returns a mask of the 64 bytes from p that equal c.
inline std::uint64_t ByteMask(const unsigned char* p, __m128i c) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p), c)))) |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p + 16), c)))) << 16 |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p + 32), c)))) << 32 |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p + 48), c)))) << 48;
}

// AnyEqual returns true when one of the 64 bytes from p equals c.
inline bool AnyEqual(const unsigned char* p, __m128i c) {
  const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Load(p), c), _mm_cmpeq_epi8(Load(p + 16), c)),
                                     _mm_or_si128(_mm_cmpeq_epi8(Load(p + 32), c), _mm_cmpeq_epi8(Load(p + 48), c)));
  return _mm_movemask_epi8(found) != 0;
}

// kFormFeedLook is how far past a step's last byte a form-feed line's end is
// read: its line end, and the LF after a CR, and one byte more, as an end
// must lie below n.
constexpr std::size_t kFormFeedLook = 3;

}  // namespace

std::size_t NextPairHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end) {
  switch (Lanes(filter)) {
    case 1: return NextHit<1>(filter, bytes, from, end);
    case 2: return NextHit<2>(filter, bytes, from, end);
    default: return NextHit<4>(filter, bytes, from, end);
  }
}

std::size_t PreviousPairHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end) {
  switch (Lanes(filter)) {
    case 1: return PreviousHit<1>(filter, bytes, from, end);
    case 2: return PreviousHit<2>(filter, bytes, from, end);
    default: return PreviousHit<4>(filter, bytes, from, end);
  }
}

std::size_t FindByte(const unsigned char* bytes, std::size_t n, unsigned char c) {
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
  std::size_t k = 0;
  for (; n - k >= kStep; k += kStep) {
    if (AnyEqual(bytes + k, wanted)) return k + static_cast<std::size_t>(__builtin_ctzll(ByteMask(bytes + k, wanted)));
  }
  for (; k < n; ++k) {
    if (bytes[k] == c) return k;
  }
  return n;
}

// FormFeedLines marks the bytes 12, LF and CR of a step in masks; a form
// feed at a line's start with a line end after it is a form-feed line. Bit 0
// of a step looks back at the last byte of the step before (at from: a line
// start), bit 63 ahead at the byte after the step. A step without a form
// feed, as most of a text's are, costs one compare a vector; only the step
// that holds the last line counted is looked at line by line.
std::size_t FormFeedLines(const unsigned char* bytes, std::size_t n, std::size_t from, std::size_t max, std::size_t& end) {
  const __m128i formFeed = _mm_set1_epi8(12), lf = _mm_set1_epi8(10), cr = _mm_set1_epi8(13);
  std::size_t count = 0;
  end = from;
  std::size_t k = from;
  std::uint64_t lineEndBefore = 1;
  while (k < n && n - k >= kStep + kFormFeedLook && count < max) {
    const unsigned char* p = bytes + k;
    if (!AnyEqual(p, formFeed)) {
      do {
        k += kStep;
      } while (n - k >= kStep + kFormFeedLook && !AnyEqual(bytes + k, formFeed));
      lineEndBefore = blockscan_bytes::IsLineEnd(bytes[k - 1]) ? 1 : 0;
      continue;
    }
    const std::uint64_t feeds = ByteMask(p, formFeed);
    const std::uint64_t lineEnds = ByteMask(p, lf) | ByteMask(p, cr);
    const std::uint64_t after = lineEnds >> 1 | static_cast<std::uint64_t>(blockscan_bytes::IsLineEnd(p[kStep])) << 63;
    std::uint64_t lines = feeds & (lineEnds << 1 | lineEndBefore) & after;
    lineEndBefore = lineEnds >> 63;
    if (lines != 0) {
      const auto here = static_cast<std::size_t>(__builtin_popcountll(lines));
      if (count + here >= max) {
        for (std::size_t skip = max - count; skip > 1; --skip) lines &= lines - 1;
        end = blockscan_bytes::FormFeedLineEnd(bytes, k + static_cast<std::size_t>(__builtin_ctzll(lines)));
        return max;
      }
      count += here;
      end = blockscan_bytes::FormFeedLineEnd(bytes, k + 63 - static_cast<std::size_t>(__builtin_clzll(lines)));
    }
    k += kStep;
  }
  return blockscan_bytes::FormFeedLinesFrom(bytes, n, from, k, max, count, end);
}
