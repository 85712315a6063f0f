// Marking line ends on x86-64 vectors: 64 bytes, one word of the map, a step,
// in two AVX2 registers where the processor has AVX2 and in four SSE2
// registers elsewhere. An SSE2 step first tests for any byte of 26 or less, as
// text bytes are almost never below 27, and only then compares with LF, CR and
// 26; an AVX2 step compares at once, which is cheaper there.
#include <immintrin.h>

#include <atomic>

#include "textbasics/linebreak.h"
#include "textbasics/linebreak_x86.h"

namespace {

// LoadBlock returns the sixteen bytes at p.
__m128i LoadBlock(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// LowBytes returns a mask with bit k set when byte k of block is 26 or less.
int LowBytes(__m128i block) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kEndOfData)), block));
}

// BreakBytes returns a mask with bit k set when byte k of block is LF, CR or 26.
std::uint64_t BreakBytes(__m128i block) {
  const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(kLF)),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8(kCR))),
                                     _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfData)));
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}

// MarkTail clears the words of map from word w on and marks the line ends
// among bytes[64 × w, size), fewer than 64 bytes, one at a time.
void MarkTail(const unsigned char* bytes, int w, int size, std::uint64_t* map) {
  for (int k = w; k < kLineBreakWords; ++k) map[k] = 0;
  for (int i = 64 * w; i < size; ++i) {
    if (IsLineBreakByte(bytes[i])) map[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
}

// MarkWithSse2 takes each 64-byte word as four blocks.
void MarkWithSse2(const unsigned char* bytes, int size, std::uint64_t* map) {
  int w = 0;
  for (; 64 * (w + 1) <= size; ++w) {
    const unsigned char* p = bytes + 64 * w;
    const __m128i b0 = LoadBlock(p), b1 = LoadBlock(p + 16), b2 = LoadBlock(p + 32), b3 = LoadBlock(p + 48);
    if (LowBytes(_mm_min_epu8(_mm_min_epu8(b0, b1), _mm_min_epu8(b2, b3))) == 0) {
      map[w] = 0;
      continue;
    }
    map[w] = BreakBytes(b0) | BreakBytes(b1) << 16 | BreakBytes(b2) << 32 | BreakBytes(b3) << 48;
  }
  MarkTail(bytes, w, size, map);
}

// Break32 returns a mask with bit k set when byte k of step is LF, CR or 26.
__attribute__((target("avx2"))) std::uint64_t Break32(__m256i step) {
  const __m256i found = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(step, _mm256_set1_epi8(kLF)),
                                                        _mm256_cmpeq_epi8(step, _mm256_set1_epi8(kCR))),
                                        _mm256_cmpeq_epi8(step, _mm256_set1_epi8(kEndOfData)));
  return static_cast<unsigned>(_mm256_movemask_epi8(found));
}

// MarkWordWithAvx2 returns the map word of the 64 bytes at p, compared with
// the break bytes at once, without a test or a branch: most words of text hold
// a line end or none in no order that a branch could foresee.
__attribute__((target("avx2"))) std::uint64_t MarkWordWithAvx2(const unsigned char* p) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return Break32(low) | Break32(high) << 32;
}

// MarkWithAvx2 marks each whole 64-byte word of bytes in two 32-byte steps.
// A full buffer, the usual case, has a fixed number of words, which the
// compiler unrolls.
__attribute__((target("avx2"))) void MarkWithAvx2(const unsigned char* bytes, int size, std::uint64_t* map) {
  if (size == 64 * kLineBreakWords) {
    for (int w = 0; w < kLineBreakWords; ++w) map[w] = MarkWordWithAvx2(bytes + 64 * w);
    return;
  }
  int w = 0;
  for (; 64 * (w + 1) <= size; ++w) map[w] = MarkWordWithAvx2(bytes + 64 * w);
  _mm256_zeroupper();  // the rest is SSE code, which is slow while the upper halves are in use
  MarkTail(bytes, w, size, map);
}

using TMarker = void (*)(const unsigned char*, int, std::uint64_t*);

void MarkWithChoice(const unsigned char* bytes, int size, std::uint64_t* map);

// The marking for this processor, chosen on the first call.
std::atomic<TMarker> gChosenMarker{MarkWithChoice};

// MarkWithChoice chooses the marking for this processor, keeps it for the
// calls to come, and runs it.
void MarkWithChoice(const unsigned char* bytes, int size, std::uint64_t* map) {
  __builtin_cpu_init();
  const TMarker marker = __builtin_cpu_supports("avx2") ? MarkWithAvx2 : MarkWithSse2;
  gChosenMarker.store(marker, std::memory_order_relaxed);
  marker(bytes, size, map);
}

}  // namespace

void MarkLineBreaks(const unsigned char* bytes, int size, std::uint64_t* map) {
  gChosenMarker.load(std::memory_order_relaxed)(bytes, size, map);
}

void MarkLineBreaksSse2(const unsigned char* bytes, int size, std::uint64_t* map) { MarkWithSse2(bytes, size, map); }
void MarkLineBreaksAvx2(const unsigned char* bytes, int size, std::uint64_t* map) { MarkWithAvx2(bytes, size, map); }
