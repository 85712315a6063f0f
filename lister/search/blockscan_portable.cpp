// The block scanner's loops in plain C++, a byte at a time, for processors
// without a vector version.
#include "lister/search/blockscan.h"

#include <cstring>

#include "lister/search/blockscan_bytes.h"

using blockscan_bytes::PairHits;

std::size_t NextPairHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end) {
  for (std::size_t k = from; k < end; ++k) {
    if (PairHits(filter, bytes, k)) return k;
  }
  return end;
}

std::size_t PreviousPairHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end) {
  // k is one past the offset tested, so the unsigned count can stop even at from 0: with end 3 it
  // tests 2, 1, 0.
  for (std::size_t k = end; k > from; --k) {
    if (PairHits(filter, bytes, k - 1)) return k - 1;
  }
  return end;
}

std::size_t FormFeedLines(const unsigned char* bytes, std::size_t n, std::size_t from, std::size_t max, std::size_t& end) {
  // Set first, since FormFeedLinesFrom writes end only when it counts a line.
  end = from;
  // The first from marks the byte that needs no line end before it, the second where looking
  // starts.
  return blockscan_bytes::FormFeedLinesFrom(bytes, n, from, from, max, 0, end);
}

std::size_t FindByte(const unsigned char* bytes, std::size_t n, unsigned char c) {
  const void* hit = std::memchr(bytes, c, n);
  // A hit lies below n, so n can only mean none.
  return hit == nullptr ? n : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
}
