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

// BlockBreak returns the index in its block of the first break byte of block,
// or 16 when it has none.
int BlockBreak(__m128i block) {
  if (LowBytes(block) == 0) return 16;
  const int mask = BreakBytes(block);
  return mask == 0 ? 16 : __builtin_ctz(static_cast<unsigned>(mask));
}

}  // namespace

// FindLineBreak looks at 32 bytes a step (the smaller of each pair of bytes is
// tested for 26 or less), then 16, and takes the last few
// bytes as the range's final 16-byte block when the range is that long.
int FindLineBreak(const unsigned char* bytes, int from, int end) {
  int i = from;
  for (; i + 32 <= end; i += 32) {
    const __m128i first = LoadBlock(bytes + i);
    const __m128i second = LoadBlock(bytes + i + 16);
    if (LowBytes(_mm_min_epu8(first, second)) == 0) continue;
    const int at = BlockBreak(first);
    if (at < 16) return i + at;
    const int next = BlockBreak(second);
    if (next < 16) return i + 16 + next;
  }
  if (i + 16 <= end) {
    const int at = BlockBreak(LoadBlock(bytes + i));
    if (at < 16) return i + at;
    i += 16;
  }
  if (i == end) return end;
  if (end - from >= 16) {  // the final block overlaps bytes already looked at
    const int mask = BreakBytes(LoadBlock(bytes + end - 16)) >> (16 - (end - i));
    return mask == 0 ? end : i + __builtin_ctz(static_cast<unsigned>(mask));
  }
  for (; i < end; ++i) {
    if (IsLineBreakByte(bytes[i])) return i;
  }
  return end;
}
