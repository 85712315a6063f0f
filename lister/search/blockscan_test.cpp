#include "lister/search/blockscan.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/search/search.h"
#include "textbasics/codepage.h"

namespace {

// The byte-by-byte matcher the filter is held to: the block folded whole,
// then Horspool's search, from the front or (the pattern and the block
// reversed) from the back.
struct TReference {
  std::string Pattern;
  const unsigned char* Table;
  std::array<std::size_t, 256> Skip{};
};

TReference MakeReference(std::string_view pattern, const unsigned char* table, bool back) {
  TReference r{back ? std::string(pattern.rbegin(), pattern.rend()) : std::string(pattern), table, {}};
  const std::size_t n = r.Pattern.size();
  r.Skip.fill(n);
  for (std::size_t i = 0; i + 1 < n; ++i) r.Skip[static_cast<unsigned char>(r.Pattern[i])] = n - 1 - i;
  return r;
}

template <typename At>
std::size_t ReferenceMatch(const TReference& r, std::size_t n, At at) {
  const auto folded = [&r](unsigned char b) { return r.Table == nullptr ? b : r.Table[b]; };
  const std::size_t last = r.Pattern.size() - 1;
  for (std::size_t i = 0; i + last < n;) {
    const unsigned char end = folded(at(i + last));
    if (end == static_cast<unsigned char>(r.Pattern[last])) {
      std::size_t k = 0;
      while (k < last && folded(at(i + k)) == static_cast<unsigned char>(r.Pattern[k])) ++k;
      if (k == last) return i;
    }
    i += r.Skip[end];
  }
  return n;
}

// ReferenceFind returns the first (or last) match in text, or text's size.
std::size_t ReferenceFind(std::string_view pattern, TByteFold fold, std::string text, bool back) {
  if (fold.Function != nullptr) fold.Function(text.data(), text.size());
  const TReference r = MakeReference(pattern, fold.Table, back);
  const std::size_t n = text.size();
  if (!back) return ReferenceMatch(r, n, [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); });
  const std::size_t hit = ReferenceMatch(r, n, [&text, n](std::size_t i) { return static_cast<unsigned char>(text[n - 1 - i]); });
  return hit == n ? n : n - hit - pattern.size();
}

// Cp852 returns the code page 852 bytes of a UTF-8 literal.
std::string Cp852(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp852(utf8, out)) << utf8;
  return out;
}

// InEncoding returns code page 852 text in encoding.
std::string InEncoding(std::string_view cp852, TEncoding encoding) {
  return encoding == TEncoding::Utf8 ? Cp852ToUtf8(cp852) : std::string(cp852);
}

// TSearchCase is a typed text, and forms of it in other cases that the
// random texts are made of.
struct TSearchCase {
  const char* Typed;
  std::vector<const char*> Forms;
};

const std::vector<TSearchCase>& SearchCases() {
  static const std::vector<TSearchCase> cases = {
      {"Xilofonzörej", {"xilofonzörej", "XILOFONZÖREJ", "Xilofonzörej", "Xilofon"}},
      {"xilofonzörej", {"xilofonzörej", "XILOFONZÖREJ", "XilofonzÖrej", "zörej"}},
      {"árvíztűrő", {"ÁRVÍZTŰRŐ", "árvíztűrő", "Árvíztűrő", "tűrő"}},
      {"ő", {"Ő", "ő", "ö", "Ö", "o"}},
      {"Ő", {"Ő", "ő"}},
      {"a", {"A", "a", "á", "Á"}},
      {"kő ", {"KŐ ", "kő ", "kő", " "}},
      {"ééé", {"É", "é", "ÉéÉ"}},
      {"ß", {"ß", "s"}},
      {"═a", {"═", "a", "A", "═A", "═a"}},  // box drawing: three bytes in UTF-8
      {"══", {"═", "║", "══"}},
  };
  return cases;
}

// RandomText returns n bytes in encoding, made of the case's forms, single
// letters of its forms, blanks, line ends and now and then any byte.
std::string RandomText(std::mt19937& random, const TSearchCase& c, TEncoding encoding, std::size_t n) {
  std::vector<std::string> pieces = {" ", "\r\n", "\f"};
  for (const char* form : c.Forms) {
    const std::string typed = InEncoding(Cp852(form), encoding);
    pieces.push_back(typed);
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const std::size_t length = encoding == TEncoding::Utf8 ? std::max<std::size_t>(1, Utf8Length(static_cast<std::uint8_t>(typed[i]))) : 1;
      pieces.push_back(typed.substr(i, length));
      i += length - 1;
    }
  }
  std::string text;
  while (text.size() < n) {
    if (random() % 16 == 0) text += static_cast<char>(random() % 256);
    else text += pieces[random() % pieces.size()];
  }
  text.resize(n);
  return text;
}

TEST(BlockScan, FindsWhatTheByteByByteMatcherFindsInBothEncodingsAtEveryBlockEdge) {
  // Each case in each encoding, with the smart-case rule and told to ignore
  // case: random texts of every length around the vector steps, searched
  // from every start of a few, first match and last.
  std::mt19937 random(22);
  for (const TSearchCase& c : SearchCases()) {
    for (const TEncoding encoding : {TEncoding::Cp852, TEncoding::Utf8}) {
      for (const bool ignoreCase : {false, true}) {
        const TPattern p = MakePattern(Cp852(c.Typed), encoding, ignoreCase);
        const TByteFinder finder = MakeByteFinder(p.Bytes, p.Fold);
        const std::string where = std::string(c.Typed) + (encoding == TEncoding::Utf8 ? " UTF-8" : " 852") +
                                  (ignoreCase ? " -i" : "");
        for (int round = 0; round < 12; ++round) {
          const std::string text = RandomText(random, c, encoding, 40 + static_cast<std::size_t>(random() % 300));
          for (std::size_t from = 0; from < 5; ++from) {
            for (std::size_t n = from; n <= text.size(); n += 1 + random() % 7) {
              const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + from;
              const std::string block = text.substr(from, n - from);
              ASSERT_EQ(FindFirstMatch(finder, bytes, n - from), ReferenceFind(p.Bytes, p.Fold, block, false))
                  << where << " in " << testing::PrintToString(block);
              ASSERT_EQ(FindLastMatch(finder, bytes, n - from), ReferenceFind(p.Bytes, p.Fold, block, true))
                  << where << " in " << testing::PrintToString(block);
            }
          }
        }
      }
    }
  }
}

TEST(BlockScan, FilterTakesRareBytesInEveryFormThatFoldsToThem) {
  // "Xilofonzörej" exact takes the rarest bytes as they are; in small letters
  // each place takes both cases; a UTF-8 accented letter's bytes take the
  // capital's bytes too.
  const TPattern exact = MakePattern(Cp852("Xilofonzörej"), TEncoding::Cp852, false);
  const TByteFinder e = MakeByteFinder(exact.Bytes, exact.Fold);
  ASSERT_TRUE(e.Filtered);
  EXPECT_EQ(e.Filter.First.Count, 1);
  EXPECT_EQ(e.Filter.Second.Count, 1);
  EXPECT_LT(e.Filter.First.Offset, e.Filter.Second.Offset);
  EXPECT_EQ(e.Filter.First.Bytes[0], static_cast<unsigned char>(exact.Bytes[e.Filter.First.Offset]));
  // The two places stand apart where the pattern lets them: in small letters
  // "z" and "ö" are the rarest, and stand together in many a word ("zöld").
  for (const TEncoding encoding : {TEncoding::Cp852, TEncoding::Utf8}) {
    const TPattern p = MakePattern(Cp852("xilofonzörej"), encoding, false);
    const TByteFinder f = MakeByteFinder(p.Bytes, p.Fold);
    ASSERT_TRUE(f.Filtered);
    EXPECT_GT(f.Filter.Second.Offset, f.Filter.First.Offset + 2) << (encoding == TEncoding::Utf8 ? "UTF-8" : "852");
  }
  const TPattern together = MakePattern(Cp852("zö"), TEncoding::Cp852, false);
  const TByteFinder t = MakeByteFinder(together.Bytes, together.Fold);
  ASSERT_TRUE(t.Filtered);
  EXPECT_EQ(t.Filter.Second.Offset, t.Filter.First.Offset + 1) << "a short pattern has no places apart: it takes both";
  const TPattern small = MakePattern(Cp852("ő"), TEncoding::Utf8, false);
  const TByteFinder s = MakeByteFinder(small.Bytes, small.Fold);
  ASSERT_TRUE(s.Filtered);
  std::set<unsigned char> continuation(s.Filter.Second.Bytes, s.Filter.Second.Bytes + s.Filter.Second.Count);
  EXPECT_EQ(continuation, (std::set<unsigned char>{0x90, 0x91}));  // U+0150 and U+0151 end in 0x90 and 0x91
}

TEST(BlockScan, FindByteFindsTheFirstOneAtEveryPlace) {
  // The byte alone at every place of blocks of every length up to a few
  // steps, from every start in a vector, and the block without it.
  std::string text(300, 'a');
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t from = 0; from < 17; ++from) {
    for (std::size_t n = 0; from + n <= text.size(); ++n) {
      ASSERT_EQ(FindByte(bytes + from, n, 'b'), n) << from << " " << n;
      for (std::size_t at = 0; at < n; at += 1 + at / 16) {
        text[from + at] = 'b';
        text[from + n - 1] = n - 1 > at ? 'b' : text[from + n - 1];
        ASSERT_EQ(FindByte(bytes + from, n, 'b'), at) << from << " " << n << " " << at;
        text.assign(300, 'a');
      }
    }
  }
}

TEST(BlockScan, PairFilterHitsEveryOffsetThePlainLoopHits) {
  // Random bytes of a small alphabet, so that the filter hits often, and
  // filters of one to four bytes a place at random offsets.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string text(200 + random() % 200, 'a');
    for (char& b : text) b = "abcd\x80\xff"[random() % 6];
    TPairFilter filter;
    for (TFilterPlace* place : {&filter.First, &filter.Second}) {
      place->Count = 1 + static_cast<int>(random() % kMaxFilterBytes);
      for (int k = 0; k < kMaxFilterBytes; ++k) {
        place->Bytes[k] = static_cast<unsigned char>("abcd\x80\xff"[random() % 6]);
        if (k >= place->Count) place->Bytes[k] = place->Bytes[place->Count - 1];
      }
    }
    filter.First.Offset = random() % 20;
    filter.Second.Offset = filter.First.Offset + random() % 20;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto holds = [](const TFilterPlace& place, unsigned char b) {
      return std::find(place.Bytes, place.Bytes + place.Count, b) != place.Bytes + place.Count;
    };
    const std::size_t ends = text.size() - filter.Second.Offset;
    for (std::size_t from = 0; from < 70; from += 1 + random() % 5) {
      for (std::size_t end = from; end <= ends; end += 1 + random() % 9) {
        std::vector<std::size_t> hits;
        for (std::size_t k = from; k < end; ++k) {
          if (holds(filter.First, bytes[k + filter.First.Offset]) && holds(filter.Second, bytes[k + filter.Second.Offset])) {
            hits.push_back(k);
          }
        }
        ASSERT_EQ(NextPairHit(filter, bytes, from, end), hits.empty() ? end : hits.front()) << round;
        ASSERT_EQ(PreviousPairHit(filter, bytes, from, end), hits.empty() ? end : hits.back()) << round;
      }
    }
  }
}

// ReferenceFormFeedEnds walks bytes[from, n) line by line (LF, CR, CR LF) and
// returns the end of every form-feed line whose line end, and the byte after
// it, lie in the block, up to the first one that cannot be told.
std::vector<std::uint32_t> ReferenceFormFeedEnds(std::string_view bytes, std::size_t from) {
  std::vector<std::uint32_t> ends;
  for (std::size_t s = from; s < bytes.size();) {
    const std::size_t e = bytes.find_first_of("\r\n", s);
    if (e == std::string_view::npos) break;
    if (bytes[e] == '\r' && e + 1 == bytes.size()) break;  // CR LF or CR alone: not told
    const std::size_t next = bytes[e] == '\r' && bytes[e + 1] == '\n' ? e + 2 : e + 1;
    if (e == s + 1 && bytes[s] == '\f') {
      if (next >= bytes.size()) break;
      ends.push_back(static_cast<std::uint32_t>(next));
    }
    s = next;
  }
  return ends;
}

TEST(BlockScan, FormFeedAfterStepsWithoutOneLooksAtTheByteBeforeIt) {
  // A form feed at every place past a few steps of letters, after a letter
  // (no form-feed line) and after a line end (one), from several starts.
  for (std::size_t at = 1; at < 300; ++at) {
    for (const char before : {'a', '\n', '\r'}) {
      std::string text(at - 1, 'a');
      text += before;
      text += "\f\r\n" + std::string(100, 'a');
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      for (std::size_t from = 0; from < 3 && from < at; ++from) {
        const std::vector<std::uint32_t> want = ReferenceFormFeedEnds(text, from);
        std::size_t end = 0;
        const std::size_t count = FormFeedLines(bytes, text.size(), from, 10, end);
        ASSERT_EQ(count, want.size()) << "form feed at " << at << " after " << int(before) << " from " << from;
        ASSERT_EQ(end, count == 0 ? from : want.back()) << "form feed at " << at;
      }
    }
  }
}

TEST(BlockScan, FormFeedLinesAreTheOnesOfAWalkLineByLine) {
  // Random blocks of form feeds, line ends and a letter, dense or (so that
  // whole steps hold none) sparse, every length up to several steps, from
  // several starts, counted whole and up to every limit.
  std::mt19937 random(12);
  const char* alphabets[] = {"\f\r\na", "\f\f\f\r\n\n\r\na", "\f\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r"};
  for (int round = 0; round < 600; ++round) {
    std::string text(random() % 600, 'a');
    const char* alphabet = alphabets[round % 3];
    for (char& b : text) b = alphabet[random() % std::char_traits<char>::length(alphabet)];
    for (std::size_t from = 0; from < std::min<std::size_t>(text.size(), 5); ++from) {
      for (std::size_t n = from; n <= text.size(); n += 1 + random() % 4) {
        const std::vector<std::uint32_t> want = ReferenceFormFeedEnds(std::string_view(text).substr(0, n), from);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t max = 1; max <= want.size() + 1; max += 1 + random() % 8) {
          std::size_t end = 0;
          const std::size_t count = FormFeedLines(bytes, n, from, max, end);
          ASSERT_EQ(count, std::min(max, want.size()))
              << round << " " << testing::PrintToString(text.substr(0, n)) << " from " << from << " max " << max;
          ASSERT_EQ(end, count == 0 ? from : want[count - 1])
              << round << " " << testing::PrintToString(text.substr(0, n)) << " from " << from << " max " << max;
        }
      }
    }
  }
}

}  // namespace
