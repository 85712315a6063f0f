// The block scanner's byte-at-a-time steps, shared by its processor files:
// the plain version is made of them, and the vector version takes with them
// the bytes past its last whole step.
#pragma once

#include "lister/search/blockscan.h"

namespace blockscan_bytes {

// PlaceHolds returns true when byte b is one of the place's bytes.
inline bool PlaceHolds(const TFilterPlace& place, unsigned char b) {
  for (int k = 0; k < place.Count; ++k) {
    if (place.Bytes[k] == b) return true;
  }
  return false;
}

// PairHits returns true when the filter hits offset k.
inline bool PairHits(const TPairFilter& filter, const unsigned char* bytes, std::size_t k) {
  return PlaceHolds(filter.First, bytes[k + filter.First.Offset]) && PlaceHolds(filter.Second, bytes[k + filter.Second.Offset]);
}

// IsLineEnd returns true for LF and CR.
inline bool IsLineEnd(unsigned char b) { return b == 10 || b == 13; }

// FormFeedLineEnd returns the end of the form-feed line at q, whose line end
// the caller holds.
inline std::size_t FormFeedLineEnd(const unsigned char* bytes, std::size_t q) {
  return bytes[q + 1] == 13 && bytes[q + 2] == 10 ? q + 3 : q + 2;
}

// FormFeedLinesFrom is FormFeedLines looking at the bytes from q on, count
// lines having been counted already; returns the new count.
inline std::size_t FormFeedLinesFrom(const unsigned char* bytes, std::size_t n, std::size_t from, std::size_t q,
                                     std::size_t max, std::size_t count, std::size_t& end) {
  for (; q < n && count < max; ++q) {
    if (bytes[q] != 12 || (q > from && !IsLineEnd(bytes[q - 1]))) continue;
    if (q + 1 >= n) break;
    if (!IsLineEnd(bytes[q + 1])) continue;
    if (bytes[q + 1] == 13 && q + 2 >= n) break;
    const std::size_t after = FormFeedLineEnd(bytes, q);
    if (after >= n) break;
    ++count;
    end = after;
    q = after - 1;
  }
  return count;
}

}  // namespace blockscan_bytes
