// Words and trimming: a word is a run of bytes outside the separators
// 10, 12, 13 and 32; a gap is a run of separators. Trimming removes blanks only.
// The conversion uses IsWordSeparator alone; the other operations form the
// reference model it is checked against (library conversion_reference, tests only).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// IsWordSeparator returns true for the bytes 10, 12, 13 and 32.
constexpr bool IsWordSeparator(unsigned char c) {
  return c == 10 || c == 12 || c == 13 || c == 32;
}

// FirstWordLength returns the length of the word at the start of s.
std::size_t FirstWordLength(std::string_view s);

// FirstWord returns the word at the start of s (empty when s begins with a separator).
std::string FirstWord(std::string_view s);

// SplitOffWordView moves the word at the start of source into word and the gap
// after it into gap; source advances past both. Costs the length taken off only.
void SplitOffWordView(std::string_view& source, std::string_view& word, std::string_view& gap);

// SplitOffWord is SplitOffWordView with the word and gap copied out.
void SplitOffWord(std::string_view& source, std::string& word, std::string& gap);

// AppendPair appends a and then b to s; a and b may be views of s itself.
void AppendPair(std::string& s, std::string_view a, std::string_view b);

// TrimLeadingSpaces removes the blanks (32) at the start of s.
void TrimLeadingSpaces(std::string& s);

// TrimTrailingSpaces removes the blanks (32) at the end of s.
void TrimTrailingSpaces(std::string& s);

// TrimmedView returns s without its leading and trailing blanks.
std::string_view TrimmedView(std::string_view s);
