// Words, gaps and trimming on byte strings.
#include "wordspages/words.h"

#include <algorithm>

namespace {

// RunLength returns how many bytes at the start of s are separators (want true)
// or word characters (want false).
std::size_t RunLength(std::string_view s, bool want) {
  std::size_t i = 0;
  while (i < s.size() && IsWordSeparator(static_cast<unsigned char>(s[i])) == want) ++i;
  return i;
}

}  // namespace

std::size_t FirstWordLength(std::string_view s) { return RunLength(s, false); }

std::string FirstWord(std::string_view s) { return std::string(s.substr(0, FirstWordLength(s))); }

void SplitOffWordView(std::string_view& source, std::string_view& word, std::string_view& gap) {
  word = source.substr(0, RunLength(source, false));
  source.remove_prefix(word.size());
  gap = source.substr(0, RunLength(source, true));
  source.remove_prefix(gap.size());
}

void SplitOffWord(std::string_view& source, std::string& word, std::string& gap) {
  std::string_view w, g;
  SplitOffWordView(source, w, g);
  word.assign(w);
  gap.assign(g);
}

// a and b, which may be views of s, are read before s's storage is given back,
// and are never written over.
void AppendPair(std::string& s, std::string_view a, std::string_view b) {
  const std::size_t total = s.size() + a.size() + b.size();
  if (total <= s.capacity()) {  // no new storage: a and b stay where they are
    s.append(a);
    s.append(b);
    return;
  }
  std::string grown;
  grown.reserve(std::max(total, 2 * s.capacity()));
  grown.append(s).append(a).append(b);
  s.swap(grown);
}

std::string_view TrimmedView(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

void TrimLeadingSpaces(std::string& s) {
  const auto first = s.find_first_not_of(' ');
  s.erase(0, first == std::string::npos ? s.size() : first);
}

void TrimTrailingSpaces(std::string& s) {
  const auto last = s.find_last_not_of(' ');
  s.erase(last == std::string::npos ? 0 : last + 1);
}
