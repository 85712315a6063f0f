// The two x86-64 line-end searches by name, so that both can be tested on a
// processor that would only ever choose one.
#pragma once

// FindLineBreakSse2 is FindLineBreak with 16-byte SSE2 vectors.
int FindLineBreakSse2(const unsigned char* bytes, int from, int end);

// FindLineBreakAvx2 is FindLineBreak with 32-byte AVX2 vectors; only for a
// processor that has AVX2.
int FindLineBreakAvx2(const unsigned char* bytes, int from, int end);
