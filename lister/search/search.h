// Searching a page: the text typed (the UTF-8 the user typed, any character)
// made into a pattern in the file's encoding, and capital and small letters
// taken as one when the pattern holds no capital letter (or when told to), in
// every script that has case (casefold.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lister/input/encoding.h"
#include "lister/input/pageindex.h"

// TPattern is a search text ready for the text of one encoding: with
// IgnoreCase, Bytes is in small letters and is matched against the text
// folded by Fold (as FoldCase does; by a table where that gives the same
// matches, which is quicker).
// Lacking is set, and Bytes empty, when the text holds a character the
// encoding lacks (a code page 852 file and a euro sign, say): nothing in such
// a file can match it.
struct TPattern {
  std::string Bytes;
  bool IgnoreCase = false;
  TByteFold Fold;  // set when IgnoreCase
  bool Lacking = false;
};

// FoldCp852 and FoldUtf8 put every character of n bytes of text in their
// encoding in the form it is matched in when case does not count
// (FoldCodePoint), in place; every character keeps its length in bytes, so
// offsets stay. In UTF-8 bytes that start no valid character (also one cut
// off at the end) stay as they are.
void FoldCp852(char* bytes, std::size_t n);
void FoldUtf8(char* bytes, std::size_t n);

// FoldCase returns text in encoding folded so.
std::string FoldCase(std::string_view text, TEncoding encoding);

// MakeSearchPattern returns the pattern for typed (UTF-8, as typed; a byte
// that starts no character stands for itself) in encoding. Case is ignored
// when ignoreCase is true or typed holds no capital letter.
TPattern MakeSearchPattern(std::string_view typed, TEncoding encoding, bool ignoreCase);

// MakePattern is MakeSearchPattern for typed in code page 852 bytes.
TPattern MakePattern(std::string_view typed, TEncoding encoding, bool ignoreCase);

// ShownSearchText returns typed (as MakeSearchPattern takes it) in code page
// 852 bytes to be shown in a message, kPlaceholderByte for each character
// the code page lacks and each byte that starts no character.
std::string ShownSearchText(std::string_view typed);

// DropLastCharacter takes the last character off typed (UTF-8), or its last
// byte when that ends no character.
void DropLastCharacter(std::string& typed);

// CharacterCount returns the characters of typed (UTF-8), a byte that
// starts no character counting as one.
std::size_t CharacterCount(std::string_view typed);

// PatternText returns what a pattern is matched against: text, or text
// folded when the pattern ignores case.
std::string PatternText(std::string_view text, const TPattern& pattern);

// MatchesAt returns true when the pattern stands at offset at of text.
bool MatchesAt(std::string_view text, std::size_t at, const TPattern& pattern);
