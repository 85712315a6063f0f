// The case rules of the search: which character a character is matched as
// when case does not count, and which characters are capital letters. The
// rules are Unicode's simple case folding for every script that has case
// (Latin, Greek, Cyrillic, Armenian, Georgian, Cherokee and the rest), kept
// to characters of one UTF-8 length: folding never changes a text's length
// in bytes. The table is made by tools/gen_casefold.py; the process's locale
// plays no part.
#pragma once

#include <cstddef>
#include <cstdint>

// TCaseRun is a run of characters First, First + Step, ... Last, each matched
// as the character Delta away, all capital letters or none.
struct TCaseRun {
  char32_t First;
  char32_t Last;
  std::uint8_t Step;
  std::int32_t Delta;
  bool Capital;
};

// The runs, sorted and apart (casefold_table.cpp).
extern const TCaseRun kCaseRuns[];
extern const std::size_t kCaseRunCount;

// FoldCodePoint returns the character cp is matched as when case does not
// count (its small letter, mostly), or cp itself; the result's UTF-8 form is
// as long as cp's, and below 128 only A to Z change.
char32_t FoldCodePoint(char32_t cp);

// HasOtherCase returns true when some other character folds as cp does (cp
// is a letter with case, mostly): false for digits, signs, the euro sign,
// Chinese characters, emoji.
bool HasOtherCase(char32_t cp);

// IsCapitalLetter returns true when cp has a small letter of its own (a
// capital or title-case letter, in any script).
bool IsCapitalLetter(char32_t cp);
