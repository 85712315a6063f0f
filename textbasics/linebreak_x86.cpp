// The line-end search on x86-64 vectors: 32 bytes at a time, in one AVX2
// register where the processor has AVX2 and in two SSE2 registers elsewhere.
// Text bytes are almost never below 27, so a step first tests for any byte of
// 26 or less, and only then compares with LF, CR and 26.
#include <immintrin.h>

#include <atomic>

#include "textbasics/linebreak.h"
#include "textbasics/linebreak_x86.h"

namespace {

// LoadBlock returns the sixteen bytes at p.
__m128i LoadBlock(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// LowBytes returns a mask with bit k set when byte k of block is 26 or less.
int LowBytes(__m128i block) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(26)), block));
}

// BreakBytes returns a mask with bit k set when byte k of block is LF, CR or 26.
unsigned BreakBytes(__m128i block) {
  const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(10)),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8(13))),
                                     _mm_cmpeq_epi8(block, _mm_set1_epi8(26)));
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}

// FirstSetBit returns the index of the lowest set bit of mask, which is not 0.
int FirstSetBit(unsigned mask) { return __builtin_ctz(mask); }

// FindInTail searches bytes[i, end), fewer than 32 bytes, of the range that
// began at from: a 16-byte block, then the last few bytes as the range's final
// 16-byte block when the range is that long, else one at a time.
int FindInTail(const unsigned char* bytes, int from, int i, int end) {
  if (i + 16 <= end) {
    const unsigned found = BreakBytes(LoadBlock(bytes + i));
    if (found != 0) return i + FirstSetBit(found);
    i += 16;
  }
  if (i == end) return end;
  if (end - from >= 16) {  // the final block overlaps bytes already looked at
    const unsigned found = BreakBytes(LoadBlock(bytes + end - 16)) >> (16 - (end - i));
    return found == 0 ? end : i + FirstSetBit(found);
  }
  for (; i < end; ++i) {
    if (IsLineBreakByte(bytes[i])) return i;
  }
  return end;
}

// FindWithSse2 takes each 32-byte step as two blocks: only when the smaller
// of each pair of bytes is 26 or less are they compared with the break bytes.
int FindWithSse2(const unsigned char* bytes, int from, int end) {
  int i = from;
  for (; i + 32 <= end; i += 32) {
    const __m128i first = LoadBlock(bytes + i);
    const __m128i second = LoadBlock(bytes + i + 16);
    if (LowBytes(_mm_min_epu8(first, second)) == 0) continue;
    const unsigned found = BreakBytes(first) | BreakBytes(second) << 16;
    if (found != 0) return i + FirstSetBit(found);
  }
  return FindInTail(bytes, from, i, end);
}

// FindWithAvx2 takes each 32-byte step in one register.
__attribute__((target("avx2"))) int FindWithAvx2(const unsigned char* bytes, int from, int end) {
  int i = from;
  const __m256i lastBreak = _mm256_set1_epi8(26);
  for (; i + 32 <= end; i += 32) {
    const __m256i step = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(step, lastBreak), step)) == 0) continue;
    const __m256i found = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(step, _mm256_set1_epi8(10)),
                                                          _mm256_cmpeq_epi8(step, _mm256_set1_epi8(13))),
                                          _mm256_cmpeq_epi8(step, lastBreak));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(found));
    if (mask != 0) return i + FirstSetBit(mask);
  }
  _mm256_zeroupper();  // the tail is SSE code, which is slow while the upper halves are in use
  return FindInTail(bytes, from, i, end);
}

using TFinder = int (*)(const unsigned char*, int, int);

int FindWithChoice(const unsigned char* bytes, int from, int end);

// The search for this processor, chosen on the first call.
std::atomic<TFinder> chosenFinder{FindWithChoice};

// FindWithChoice chooses the search for this processor, keeps it for the
// calls to come, and runs it.
int FindWithChoice(const unsigned char* bytes, int from, int end) {
  __builtin_cpu_init();
  const TFinder finder = __builtin_cpu_supports("avx2") ? FindWithAvx2 : FindWithSse2;
  chosenFinder.store(finder, std::memory_order_relaxed);
  return finder(bytes, from, end);
}

}  // namespace

// FindLineBreak runs the search chosen for this processor.
int FindLineBreak(const unsigned char* bytes, int from, int end) {
  return chosenFinder.load(std::memory_order_relaxed)(bytes, from, end);
}

// FindLineBreakSse2 and FindLineBreakAvx2 run one search each.
int FindLineBreakSse2(const unsigned char* bytes, int from, int end) { return FindWithSse2(bytes, from, end); }
int FindLineBreakAvx2(const unsigned char* bytes, int from, int end) { return FindWithAvx2(bytes, from, end); }
