// The line-end search on 16-byte SSE2 vectors. Text bytes are almost never
// below 27, so each block is first tested for any byte of 26 or less, and only
// a block that has one is compared with LF, CR and 26.
#include <emmintrin.h>

#include "textbasics/linebreak.h"

namespace {

// LoadBlock returns the sixteen bytes at p.
__m128i LoadBlock(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// LowBytes returns a mask with bit k set when byte k of block is 26 or less.
int LowBytes(__m128i block) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(26)), block));
}

// BreakBytes returns a mask with bit k set when byte k of block is LF, CR or 26.
int BreakBytes(__m128i block) {
  const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(10)),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8(13))),
                                     _mm_cmpeq_epi8(block, _mm_set1_epi8(26)));
  return _mm_movemask_epi8(found);
}

// FirstSetBit returns the index of the lowest set bit of mask, which is not 0.
int FirstSetBit(unsigned mask) { return __builtin_ctz(mask); }

}  // namespace

// FindLineBreak looks at 32 bytes a step: only when the smaller of each pair
// of bytes is 26 or less are the two blocks compared with the break bytes. The
// last few bytes are taken as the range's final 16-byte block when the range
// is that long, else one at a time.
int FindLineBreak(const unsigned char* bytes, int from, int end) {
  int i = from;
  for (; i + 32 <= end; i += 32) {
    const __m128i first = LoadBlock(bytes + i);
    const __m128i second = LoadBlock(bytes + i + 16);
    if (LowBytes(_mm_min_epu8(first, second)) == 0) continue;
    const unsigned found = static_cast<unsigned>(BreakBytes(first)) | static_cast<unsigned>(BreakBytes(second)) << 16;
    if (found != 0) return i + FirstSetBit(found);
  }
  if (i + 16 <= end) {
    const unsigned found = static_cast<unsigned>(BreakBytes(LoadBlock(bytes + i)));
    if (found != 0) return i + FirstSetBit(found);
    i += 16;
  }
  if (i == end) return end;
  if (end - from >= 16) {  // the final block overlaps bytes already looked at
    const unsigned found = static_cast<unsigned>(BreakBytes(LoadBlock(bytes + end - 16))) >> (16 - (end - i));
    return found == 0 ? end : i + FirstSetBit(found);
  }
  for (; i < end; ++i) {
    if (IsLineBreakByte(bytes[i])) return i;
  }
  return end;
}
