// The two x86-64 line-end markings by name, so that both can be tested on a
// processor that would only ever choose one.
#pragma once

#include <cstdint>

// MarkLineBreaksSse2 is MarkLineBreaks with 16-byte SSE2 vectors.
void MarkLineBreaksSse2(const unsigned char* bytes, int size, std::uint64_t* map);

// MarkLineBreaksAvx2 is MarkLineBreaks with 32-byte AVX2 vectors; only for a
// processor that has AVX2.
void MarkLineBreaksAvx2(const unsigned char* bytes, int size, std::uint64_t* map);
