// Scanning a block of the input's bytes at the speed of memory: a search text
// found through a filter on two of its bytes (each in every form that folds to
// it), whose hits alone are checked byte by byte, and the ends of form-feed
// lines found among all the bytes at once. The vector code is in
// blockscan_x86.cpp (SSE2, which every x86-64 processor has) and
// blockscan_portable.cpp (plain C++ elsewhere), chosen by CMake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// TFoldBytes changes n bytes in place into the form a pattern is matched in
// (small letters, say), keeping every character's length.
using TFoldBytes = void (*)(char* bytes, std::size_t n);

// TByteFold is how the input's bytes are folded before a pattern is matched:
// byte by byte through Table (256 bytes), or, where folding depends on the
// characters, by Function (which must fold a character alike wherever it
// stands, and leave bytes below 128 that are no letters A to Z as they are:
// UTF-8's case folding); with neither, the bytes are matched as they are.
struct TByteFold {
  const unsigned char* Table = nullptr;
  TFoldBytes Function = nullptr;
};

// The most bytes that may fold to one byte of a pattern for its place to
// serve the filter.
inline constexpr int kMaxFilterBytes = 4;

// TFilterPlace is one place of a pattern and the bytes that may stand there
// in a match (Count of them, the last repeated up to kMaxFilterBytes).
struct TFilterPlace {
  std::size_t Offset = 0;
  int Count = 0;
  unsigned char Bytes[kMaxFilterBytes] = {};
};

// TPairFilter is the two places a match is first looked for by (First before
// Second; one place only for a pattern of one byte, when both are the same).
struct TPairFilter {
  TFilterPlace First;
  TFilterPlace Second;
};

// TByteFinder is a pattern (already folded) made ready for searching blocks
// of text folded by Fold. Without Filtered, no place of it could serve the
// filter, and every offset is checked.
struct TByteFinder {
  std::string Pattern;
  TByteFold Fold;
  bool Filtered = false;
  TPairFilter Filter;
  // Where the fold is a function: for each place of the pattern, 256 flags,
  // set for the bytes that may stand there, so that most hits of the filter
  // are turned down before any folding.
  std::vector<bool> MayStand;
};

// MakeByteFinder returns the finder for pattern (not empty) in text folded by fold.
TByteFinder MakeByteFinder(std::string_view pattern, TByteFold fold);

// LastByteFinder returns the finder for pattern and fold, made anew only when
// they differ from the last call's: a search that goes on slice by slice makes
// its finder once.
const TByteFinder& LastByteFinder(std::string_view pattern, TByteFold fold);

// FindFirstMatch returns the offset of the first match that lies wholly in
// bytes[0, n), or n when there is none.
std::size_t FindFirstMatch(const TByteFinder& finder, const unsigned char* bytes, std::size_t n);

// FindLastMatch returns the offset of the last match that lies wholly in
// bytes[0, n), or n when there is none.
std::size_t FindLastMatch(const TByteFinder& finder, const unsigned char* bytes, std::size_t n);

// MatchesHere returns true when the pattern stands at bytes[0, size of the
// pattern), which the caller holds.
bool MatchesHere(const TByteFinder& finder, const unsigned char* bytes);

// NextPairHit returns the first k in [from, end) where bytes[k + First.Offset]
// is one of First's bytes and bytes[k + Second.Offset] one of Second's, or end
// when there is none; bytes up to end + Second.Offset are read.
std::size_t NextPairHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end);

// PreviousPairHit is NextPairHit from the back: the last such k in [from,
// end), or end when there is none.
std::size_t PreviousPairHit(const TPairFilter& filter, const unsigned char* bytes, std::size_t from, std::size_t end);

// FindByte returns the offset of the first byte c of bytes[0, n), or n when
// there is none (memchr, with vectors of our own where a C library's may
// go a byte at a time).
std::size_t FindByte(const unsigned char* bytes, std::size_t n, unsigned char c);

// FormFeedLines counts, from bytes[from] on, the form-feed lines of bytes[0,
// n) -- a byte 12 at a line's start (after LF or CR, or at from) followed by
// LF, CR or CR LF -- at most max of them; returns how many, and sets end to
// the offset after the last one's line end (from when there is none). It
// stops before a line whose end it cannot tell (one that reaches bytes[n -
// 1]), so end is below n.
std::size_t FormFeedLines(const unsigned char* bytes, std::size_t n, std::size_t from, std::size_t max, std::size_t& end);
