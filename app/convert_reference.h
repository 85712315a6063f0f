// The conversion's reference model, shared by its property test and its fuzz
// target: ReferencePagedText makes the paged text the plain way, word by word,
// with the operations of textbasics/strings.h and wordspages/words.h, and
// PagedTextFault checks the invariants that any paged text keeps. Header only;
// no program includes it, and what it calls beyond the conversion's own header
// is in the conversion_reference library, which only tests link.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/convert.h"
#include "textbasics/strings.h"
#include "wordspages/words.h"

namespace convert_reference {

// SourceLines returns the lines of a source text by the reading rules: LF, CR
// and CR LF end a line, a line end at the very end starts no further line,
// and byte 26 ends the data.
inline std::vector<std::string_view> SourceLines(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t stop = std::min(text.find_first_of("\r\n", start), text.size());
    lines.push_back(text.substr(start, stop - start));
    start = stop;
    if (start == text.size()) break;
    const bool crlf = text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n';
    start += crlf ? 2 : 1;
  }
  return lines;
}

// IsMarker returns true when line, without its leading and trailing blanks, is "#12".
inline bool IsMarker(std::string_view line) { return TrimmedView(line) == kPageMarker; }

// WithoutFormFeeds returns s with every byte 12 left out.
inline std::string WithoutFormFeeds(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c != '\x0C') out += c;
  }
  return out;
}

// BodyLength returns the length of line before its final separator run.
inline std::size_t BodyLength(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\x0C')) --n;
  return n;
}

// PageLines splits a paged text at its CR LF line ends; fault is set when the
// text does not end in one or holds a CR or LF elsewhere.
inline std::vector<std::string_view> PageLines(std::string_view text, std::string& fault) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t stop = text.find("\r\n", start);
    if (stop == std::string_view::npos) {
      fault = "the paged text does not end with CR LF";
      return lines;
    }
    const std::string_view line = text.substr(start, stop - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) fault = "a CR or LF inside a line";
    lines.push_back(line);
    start = stop + 2;
  }
  return lines;
}

// LineEndsOf returns the running end positions of lines once their form feeds
// are left out.
inline std::vector<std::size_t> LineEndsOf(const std::vector<std::string_view>& lines) {
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  for (const std::string_view line : lines) {
    at += WithoutFormFeeds(line).size();
    ends.push_back(at);
  }
  return ends;
}

// ShapeFault returns what is wrong with the lines' shape: an empty line, a
// line longer than kLineLimit before its final separator run, or more than
// kPageLength lines between two form-feed lines. Empty when nothing is.
inline std::string ShapeFault(const std::vector<std::string_view>& lines) {
  int onPage = 0;
  for (const std::string_view line : lines) {
    if (line.empty()) return "an empty output line";
    if (BodyLength(line) > static_cast<std::size_t>(kLineLimit)) return "a line longer than the limit";
    onPage = line == kFormFeedLine ? 0 : onPage + 1;
    if (onPage > kPageLength) return "more than 20 lines on a page";
  }
  return {};
}

// PagedTextFault checks a paged text against its source. It returns an empty
// string when the text lines hold every byte of the source's non-marker lines
// in order and nothing else (form feeds are counted, not placed), no output
// line joins two source lines, each marker gave a form-feed line, and the shape
// is right; otherwise it returns what is wrong.
inline std::string PagedTextFault(std::string_view source, std::string_view paged) {
  std::string fault;
  const std::vector<std::string_view> out = PageLines(paged, fault);
  if (!fault.empty()) return fault;
  fault = ShapeFault(out);
  if (!fault.empty()) return fault;

  std::vector<std::string_view> kept;
  std::size_t markers = 0;
  for (const std::string_view line : SourceLines(source)) {
    if (IsMarker(line)) {
      ++markers;
    } else if (!line.empty()) {
      kept.push_back(line);
    }
  }
  std::string expected, actual;
  for (const std::string_view line : kept) expected += line;
  for (const std::string_view line : out) actual += line;
  if (WithoutFormFeeds(expected) != WithoutFormFeeds(actual)) return "the text bytes differ from the source";
  const auto feeds = [](std::string_view s) { return std::count(s.begin(), s.end(), '\x0C'); };
  if (feeds(actual) < feeds(expected) + static_cast<std::ptrdiff_t>(markers)) return "a marker gave no form-feed line";

  const std::vector<std::size_t> outEnds = LineEndsOf(out);
  for (const std::size_t end : LineEndsOf(kept)) {
    if (!std::binary_search(outEnds.begin(), outEnds.end(), end)) return "an output line joins two source lines";
  }
  return {};
}

// ReferencePagedText returns the paged text of source made the plain way, one
// word at a time with FirstWordLength, SplitOffWord and AppendPair as the page
// rules read, a word longer than kLineLimit at the start of a line cut after
// kLineLimit bytes with LeftChars. Slow on long words; meant for small texts.
inline std::string ReferencePagedText(std::string_view source) {
  std::string paged;
  int onPage = 0;
  const auto write = [&paged](std::string_view line) { paged.append(line).append("\r\n"); };
  for (const std::string_view line : SourceLines(source)) {
    if (IsMarker(line)) {
      write(kFormFeedLine);
      onPage = 0;
      continue;
    }
    std::string_view rest = line;
    while (!rest.empty()) {
      if (onPage == kPageLength) {
        write(kFormFeedLine);
        onPage = 0;
      }
      std::string outLine, word, gap;
      if (FirstWordLength(rest) > static_cast<std::size_t>(kLineLimit)) {
        outLine = LeftChars(rest, kLineLimit);
        rest.remove_prefix(kLineLimit);
      }
      while (!rest.empty() && outLine.size() + FirstWordLength(rest) <= static_cast<std::size_t>(kLineLimit)) {
        SplitOffWord(rest, word, gap);
        AppendPair(outLine, word, gap);
      }
      write(outLine);
      ++onPage;
    }
  }
  return paged;
}

}  // namespace convert_reference
