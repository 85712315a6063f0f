// Searching a page: the text typed (code page 852 bytes) made into a pattern
// in the file's encoding, and capital and small letters taken as one when the
// pattern is in small letters only (or when told to), accented letters too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lister/encoding.h"
#include "lister/pageindex.h"

// TPattern is a search text ready for the text of one encoding: with
// IgnoreCase, Bytes is in small letters and is matched against the text
// folded by Fold (as FoldCase does; by a table where that gives the same
// matches, which is quicker).
struct TPattern {
  std::string Bytes;
  bool IgnoreCase = false;
  TByteFold Fold;  // set when IgnoreCase
};

// LowerCodePoint returns the small letter of capital letter cp (Latin,
// Greek and Cyrillic), or cp itself; the result's UTF-8 form is as long as
// cp's.
char32_t LowerCodePoint(char32_t cp);

// FoldCp852 and FoldUtf8 make every capital letter of n bytes of text in
// their encoding small, in place; every character keeps its length in bytes,
// so offsets stay. In UTF-8 bytes that start no valid character (also one
// cut off at the end) stay as they are.
void FoldCp852(char* bytes, std::size_t n);
void FoldUtf8(char* bytes, std::size_t n);

// FoldCase returns text in encoding with every capital letter made small.
std::string FoldCase(std::string_view text, TEncoding encoding);

// MakePattern returns the pattern for typed in encoding. Case is ignored when
// ignoreCase is true or typed holds no capital letter.
TPattern MakePattern(std::string_view typed, TEncoding encoding, bool ignoreCase);

// PatternText returns what a pattern is matched against: text, or text
// folded when the pattern ignores case.
std::string PatternText(std::string_view text, const TPattern& pattern);

// MatchesAt returns true when the pattern stands at offset at of text.
bool MatchesAt(std::string_view text, std::size_t at, const TPattern& pattern);
