// Generated benchmark inputs: prose of paragraphs with short lines and
// paragraphs joined into one long line, and a single line of short words.
// The same seed gives the same bytes on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace prose_gen {

// TWordSource hands out words of a fixed vocabulary in a repeatable order.
struct TWordSource {
  std::uint64_t State = 0x9E3779B97F4A7C15ull;
};

// NextNumber returns the next number of a 64-bit xorshift sequence.
inline std::uint64_t NextNumber(TWordSource& source) {
  std::uint64_t x = source.State;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  source.State = x;
  return x;
}

// NextWord returns a word of the vocabulary: common short words, with a few
// longer ones and a few holding code page 852 letters.
inline std::string_view NextWord(TWordSource& source) {
  static constexpr std::string_view vocabulary[] = {
      "a",          "the",        "of",        "and",         "to",        "in",
      "is",         "it",         "that",      "was",         "for",       "on",
      "with",       "as",         "his",       "they",        "at",        "be",
      "this",       "from",       "have",      "or",          "by",        "one",
      "had",        "not",        "but",       "what",        "all",       "were",
      "when",       "we",         "there",     "can",         "an",        "your",
      "which",      "their",      "said",      "if",          "do",        "will",
      "each",       "about",      "how",       "up",          "out",       "them",
      "then",       "she",        "many",      "some",        "so",        "these",
      "would",      "other",      "into",      "has",         "more",      "her",
      "paragraph",  "conversion", "page",      "sentence",    "window",    "keyboard",
      "\x94r\x94m", "f\xA0jl",    "sz\x94veg", "lapozott",    "k\x82p",    "program",
      "nevertheless", "understanding", "everything", "something", "together", "between",
  };
  constexpr std::size_t count = sizeof vocabulary / sizeof vocabulary[0];
  return vocabulary[NextNumber(source) % count];
}

// AppendParagraph appends a paragraph of about words words to text, broken
// into lines of at most width bytes (each ended by CR LF), or kept on one line
// when width is 0; then an empty line.
inline void AppendParagraph(std::string& text, TWordSource& source, int words, std::size_t width) {
  std::size_t lineStart = text.size();
  for (int i = 0; i < words; ++i) {
    const std::string_view word = NextWord(source);
    if (width != 0 && text.size() > lineStart && text.size() - lineStart + 1 + word.size() > width) {
      text += "\r\n";
      lineStart = text.size();
    } else if (text.size() > lineStart) {
      text += (NextNumber(source) % 16 == 0) ? "  " : " ";
    }
    text += word;
    if (NextNumber(source) % 12 == 0) text += '.';
  }
  text += "\r\n\r\n";
}

// WriteGenerated writes the first size bytes of what appendChunk(chunk) makes,
// about 1 MB a call, to path. Returns false when the file cannot be written.
template <typename AppendChunk>
bool WriteGenerated(const std::string& path, std::size_t size, AppendChunk appendChunk) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::string chunk;
  std::size_t written = 0;
  while (written < size) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) appendChunk(chunk);
    const std::size_t take = chunk.size() < size - written ? chunk.size() : size - written;
    if (std::fwrite(chunk.data(), 1, take, file) != take) {
      std::fclose(file);
      return false;
    }
    written += take;
  }
  return std::fclose(file) == 0;
}

// WriteProse writes about size bytes of prose to path: paragraphs of 40 to 400
// words, every other one with lines of at most 72 bytes, the others on one line.
// Returns false when the file cannot be written.
inline bool WriteProse(const std::string& path, std::size_t size) {
  TWordSource source;
  bool shortLines = true;
  return WriteGenerated(path, size, [&](std::string& chunk) {
    AppendParagraph(chunk, source, 40 + static_cast<int>(NextNumber(source) % 361), shortLines ? 72 : 0);
    shortLines = !shortLines;
  });
}

// WriteSingleLine writes a line of size bytes of short words, each followed by
// one blank, to path, with no line end. Returns false when it cannot be written.
inline bool WriteSingleLine(const std::string& path, std::size_t size) {
  TWordSource source;
  return WriteGenerated(path, size, [&](std::string& chunk) {
    const std::string_view word = NextWord(source);
    if (word.size() <= 6) {
      chunk += word;
      chunk += ' ';
    }
  });
}

}  // namespace prose_gen
