#include "lister/search/search.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lister/search/casefold.h"
#include "lister/input/encoding.h"
#include "textbasics/codepage.h"

namespace {

// Matches returns whether typed is found in text (both in encoding, typed as
// code page 852 bytes), with the smart-case rule or (ignoreCase) without regard to case.
bool Matches(std::string_view typed, std::string_view text, TEncoding encoding, bool ignoreCase = false) {
  const TPattern p = MakePattern(typed, encoding, ignoreCase);
  return PatternText(text, p).find(p.Bytes) != std::string::npos;
}

TEST(Search, SmallLettersMatchAnyCaseCapitalsOnlyThemselvesInBothEncodings) {
  // "ÁRVÍZTŰRŐ tükörfúrógép" in code page 852 and in UTF-8.
  const std::string cp852 = "\xB5RV\xD6ZT\xEBR\x8A t\x81k\x94rf\xA3r\xA2g\x82p";
  const std::string utf8 = "\xC3\x81RV\xC3\x8DZT\xC5\xB0R\xC5\x90 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p";
  struct Case {
    std::string Typed;  // code page 852, as keys deliver it
    bool Found;
    bool ForceIgnoreCase;
  };
  const std::vector<Case> cases = {
      {"\xA0rv\xA1zt\xFBr\x8B", true, false},           // árvíztűrő: all small, matches capitals
      {"\xB5rv\xA1zt\xFBr\x8B", false, false},          // Árvíztűrő: a capital, so case counts
      {"\xB5RV\xD6ZT\xEBR\x8A", true, false},           // as written
      {"T\x9AK\x99RF\xE9R\xE0G\x90P", false, false},    // TÜKÖRFÚRÓGÉP: capitals, text is small
      {"T\x9AK\x99RF\xE9R\xE0G\x90P", true, true},      // ... unless case is ignored (-i)
      {"\x81k\x94r", true, false},                      // ükör
      {"ukor", false, false},                           // accents count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(c.Typed, cp852, TEncoding::Cp852, c.ForceIgnoreCase), c.Found) << "852: " << c.Typed;
    EXPECT_EQ(Matches(c.Typed, utf8, TEncoding::Utf8, c.ForceIgnoreCase), c.Found) << "UTF-8: " << c.Typed;
  }
}

// Finds returns whether typed (UTF-8, as typed) is found in text in encoding,
// with the smart-case rule or (ignoreCase) without regard to case.
bool Finds(std::string_view typed, std::string_view text, TEncoding encoding, bool ignoreCase) {
  const TPattern p = MakeSearchPattern(typed, encoding, ignoreCase);
  return !p.Lacking && PatternText(text, p).find(p.Bytes) != std::string::npos;
}

TEST(Search, Utf8TextFindsAnyCharacterTypedSmallLettersMatchingEveryCaseInEveryScript) {
  struct Case {
    std::string Typed;  // UTF-8, as typed
    std::string Text;   // the file's text, UTF-8
    bool Found;         // with the smart-case rule
    bool FoundIgnoringCase;  // with -i
  };
  const std::vector<Case> cases = {
      {"10 \u20AC", "\u00E1r: 10 \u20AC.", true, true},                  // euro sign
      {"\u00F1", "SE\u00D1OR", true, true},                                // ñ finds Ñ
      {"\u00D1", "se\u00F1or", false, true},                               // Ñ is a capital: exact
      {"\u4E2D\u6587", "x\u4E2D\u6587x", true, true},                    // CJK
      {"\U0001F600", "ok \U0001F600", true, true},                         // an emoji
      {"\U0001F600", "ok \U0001F601", false, false},
      {"\u03C3\u03BF\u03C6\u03AF\u03B1", "\u03A3\u039F\u03A6\u038A\u0391", true, true},  // σοφία: ΣΟΦΊΑ
      {"\u03C2", "\u03A3", true, true},                                    // final sigma is small: finds Σ
      {"\u03A3\u03BF", "\u03C3\u03BF", false, true},                     // Σ is a capital
      {"\u0436\u0451\u0457", "\u0416\u0401\u0407", true, true},        // жёї: ЖЁЇ (Cyrillic, Ukrainian)
      {"\u0463\u04D9", "\u0462\u04D8", true, true},                      // ѣә: ѢӘ (older Cyrillic, Cyrillic supplement)
      {"\u0561\u0580", "\u0531\u0550", true, true},                      // Armenian
      {"\u01C6\u01A1\u0253\u1E01", "\u01C4\u01A0\u0181\u1E00", true, true},  // Latin extended B and additional
      {"\u10D0", "\u1C90", true, true},                                    // Georgian Mtavruli
      {"\uFF41", "\uFF21", true, true},                                    // fullwidth Latin
      {"\U00010428", "\U00010400", true, true},                            // Deseret: four bytes
      {"\u0101", "\u0100\u0041", true, true},
      {"\u1F00", "\u1F08", true, true},                                    // Greek extended
      {"b\u0101\u20AC", "B\u0100\u20AC", true, true},                    // Latin, euro
      {"B\u0101", "b\u0100", false, true},
      {"\u00DF", "STRASSE", false, false},                                  // ß is not "SS": no folding changes length
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Finds(c.Typed, c.Text, TEncoding::Utf8, false), c.Found) << c.Typed << " in " << c.Text;
    EXPECT_EQ(Finds(c.Typed, c.Text, TEncoding::Utf8, true), c.FoundIgnoringCase) << c.Typed << " in " << c.Text << " -i";
  }
}

TEST(Search, ATextWithACharacterCodePage852LacksCannotBeFoundInA852File) {
  struct Case {
    std::string Typed;
    bool Lacking;
    std::string Bytes;  // the pattern in code page 852, when it can be
  };
  const std::vector<Case> cases = {
      {"10 \u20AC", true, ""},
      {"\u00F1", true, ""},
      {"\u4E2D", true, ""},
      {"\xE1", true, ""},                 // a byte that started no character
      {"\u0151\u00E9", false, "\x8B\x82"},  // őé
      {"\u0150\u00E9", false, "\x8A\x82"},  // Őé: a capital, kept
      {"\u25A0", false, "\xFE"},            // the black square is in code page 852
  };
  for (const Case& c : cases) {
    const TPattern p = MakeSearchPattern(c.Typed, TEncoding::Cp852, false);
    EXPECT_EQ(p.Lacking, c.Lacking) << c.Typed;
    EXPECT_EQ(p.Bytes, c.Bytes) << c.Typed;
    EXPECT_FALSE(MatchesAt("10 \xFE", 0, p) && c.Lacking);
    EXPECT_EQ(MakeSearchPattern(c.Typed, TEncoding::Utf8, false).Lacking, false);
  }
  // Shown in a message: what the code page lacks as its placeholder.
  EXPECT_EQ(ShownSearchText("10 \u20AC \u00E9\xE1"), "10 \xFE \x82\xFE");
}

TEST(Search, EveryCharactersFoldKeepsItsLengthIsItsOwnFoldAndLeavesAsciiToAsciiLetters) {
  std::size_t folded = 0;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const char32_t f = FoldCodePoint(cp);
    std::string a, b;
    AppendUtf8(a, cp);
    AppendUtf8(b, f);
    ASSERT_EQ(a.size(), b.size()) << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(FoldCodePoint(f), f) << std::hex << static_cast<unsigned>(cp);
    if (cp < 0x80) {
      ASSERT_EQ(f, cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp);
    }
    folded += f != cp;
  }
  // Latin, Greek, Cyrillic, Armenian, Georgian, Cherokee, Glagolitic, Coptic,
  // Deseret, Adlam and the rest: well over a thousand characters fold.
  EXPECT_GT(folded, 1300u);
  EXPECT_TRUE(IsCapitalLetter(U'\u0130'));   // İ: a capital whose small letter is longer
  EXPECT_EQ(FoldCodePoint(U'\u0130'), U'\u0130');
  EXPECT_FALSE(IsCapitalLetter(U'\u03C2'));  // ς
  EXPECT_FALSE(IsCapitalLetter(U'7'));
}

TEST(Search, AUtf8TextOfCharactersWithoutCaseIsMatchedAsItIs) {
  struct Case {
    std::string Typed;
    bool Folded;
  };
  const std::vector<Case> cases = {
      {"10 \u20AC", false}, {"\u4E2D\u6587", false}, {"\U0001F600!", false}, {"12 +-", false},
      {"10 \u20ACa", true}, {"\u03C2", true},  {"\u00E9", true},          {"x", true},
  };
  for (const Case& c : cases) {
    const TPattern p = MakeSearchPattern(c.Typed, TEncoding::Utf8, false);
    EXPECT_TRUE(p.IgnoreCase) << c.Typed;
    EXPECT_EQ(p.Fold.Table != nullptr || p.Fold.Function != nullptr, c.Folded) << c.Typed;
  }
  EXPECT_TRUE(HasOtherCase(U'\u03C3'));  // σ: folded to by Σ and ς, folds to nothing
  EXPECT_FALSE(HasOtherCase(U'\u212A'));  // the Kelvin sign's partners are shorter
}

TEST(Search, FoldingKeepsEveryCharactersLengthAndLeavesBrokenBytes) {
  const std::string utf8 = "\xC5\x90\xC4\xB0\xD0\x96\xCE\xA9\xC5\xB8\xFF" "A\xC3";  // Ő İ Ж Ω Ÿ, a stray byte, A, a cut character
  const std::string folded = FoldCase(utf8, TEncoding::Utf8);
  EXPECT_EQ(folded, "\xC5\x91\xC4\xB0\xD0\xB6\xCF\x89\xC3\xBF\xFF" "a\xC3");
  EXPECT_EQ(FoldCase("\xB5\x8A\xEB\xD6Z\x9D", TEncoding::Cp852), "\xA0\x8B\xFB\xA1z\x88");  // ÁŐŰÍZŁ
  // Lines, digits and signs have no case: a pattern of them ignores case.
  EXPECT_TRUE(MakePattern("12 +-", TEncoding::Cp852, false).IgnoreCase);
}

TEST(Search, TypedLettersBecomeUtf8ForAUtf8File) {
  EXPECT_EQ(MakePattern("\xA0" "b\t", TEncoding::Utf8, false).Bytes, "\xC3\xA1" "b\t");
  EXPECT_EQ(MakePattern("\xA0" "b\t", TEncoding::Cp852, false).Bytes, "\xA0" "b\t");
}

TEST(Search, MatchesAtChecksThePatternWhereItStandsOnly) {
  const TPattern small = MakePattern("\xA0" "b", TEncoding::Utf8, false);  // áb: any case
  const TPattern capital = MakePattern("\xB5" "b", TEncoding::Utf8, false);  // Áb: as typed
  const std::string text = "x\xC3\x81" "Bx\xC3\x81" "b";                    // xÁBxÁb
  struct Case {
    const TPattern* Pattern;
    std::size_t At;
    bool Want;
  };
  const std::vector<Case> cases = {
      {&small, 1, true},   {&small, 5, true},   {&small, 0, false}, {&small, 2, false},
      {&capital, 1, false}, {&capital, 5, true}, {&small, 6, false}, {&small, 99, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesAt(text, c.At, *c.Pattern), c.Want) << c.At;
}

TEST(Encoding, ValidUtf8WithHighBytesIsUtf8EverythingElseIs852) {
  struct Case {
    std::string Sample;
    bool Cut;
    TEncoding Want;
  };
  const std::vector<Case> cases = {
      {"plain ascii\r\n", false, TEncoding::Cp852},
      {"\xC3\xA1rv\xC3\xADz", false, TEncoding::Utf8},
      {"\xA0rv\xA1z", false, TEncoding::Cp852},                // code page 852 letters
      {"\xC3\xA1 and a cut \xE2\x82", true, TEncoding::Utf8},   // the sample ends inside a character
      {"\xC3\xA1 and a cut \xE2\x82", false, TEncoding::Cp852}, // ... which is the file's end
      {"\xC3\xA1 \xE2\x82" "x", true, TEncoding::Cp852},        // broken in the middle
      {"\xC0\x80", false, TEncoding::Cp852},                     // overlong
      {"\xED\xA0\x80", false, TEncoding::Cp852},                 // a surrogate
      {"\xC3\xA1\xC0", true, TEncoding::Cp852},                  // a byte that starts nothing, at the end
      {"\xC3\xA1\xC3\xA9\xC5\x91\xE2\x82\xAC\xC3\xB6\xC3\xBC\xC5\xB1\xC3\xB3 \xE1 x", false,
       TEncoding::Utf8},                                          // a stray byte among eight characters
      {"\xC3\xA1\xC3\xA9\xC5\x91\xE2\x82\xAC\xC3\xB6\xC3\xBC\xC5\xB1 \xE1 x", false,
       TEncoding::Cp852},                                         // ... among seven
      {"\xA0rv\xA1zt\x81r\x8B t\x81k\x94rf\xA3r\xA2g\x82p \xD6\xA0", false,
       TEncoding::Cp852},                                         // code page 852 with a chance UTF-8 pair
  };
  for (const Case& c : cases) EXPECT_EQ(GuessEncoding(c.Sample, c.Cut), c.Want) << c.Sample;
}

// The guess passes ASCII eight bytes at a time and stops early once UTF-8 is
// out of reach: each case is one byte or one character from the other
// answer, and the runs of ASCII between the characters put them at every
// place of an eight-byte word, and at the sample's end.
TEST(Encoding, EveryHighByteCountsWhereverItStands) {
  const std::string good = "\xC3\xA1";  // a UTF-8 character
  const std::string bad = "\xE1";        // a byte that starts none
  struct Case {
    const char* Name;
    std::vector<std::string> Characters;
    TEncoding Want;
  };
  const auto times = [](int n, const std::string& s) { return std::vector<std::string>(static_cast<std::size_t>(n), s); };
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Case> cases = {
      {"8 good, then 1 bad", join(times(8, good), {bad}), TEncoding::Utf8},
      {"7 good, then 1 bad", join(times(7, good), {bad}), TEncoding::Cp852},
      {"1 bad, then 8 good", join({bad}, times(8, good)), TEncoding::Utf8},
      {"1 bad, then 7 good", join({bad}, times(7, good)), TEncoding::Cp852},
      {"3 bad, then 24 good", join(times(3, bad), times(24, good)), TEncoding::Utf8},
      {"3 bad, then 23 good", join(times(3, bad), times(23, good)), TEncoding::Cp852},
  };
  for (const Case& c : cases) {
    for (std::size_t run = 0; run <= 17; ++run) {
      // With no ASCII between them, the bytes left after the bad ones are
      // just enough for the good characters: the early stop's very edge.
      std::string sample;
      for (const std::string& character : c.Characters) sample += character + std::string(run, 'a');
      EXPECT_EQ(GuessEncoding(sample, false), c.Want) << c.Name << ", runs of " << run;
      EXPECT_EQ(GuessEncoding(std::string(run, 'a') + sample, false), c.Want) << c.Name << ", led by " << run;
    }
  }
}

// The guess of a sample given in parts is the guess of the whole sample: the
// parts cut it everywhere, inside characters of two to four bytes too, and
// inside bytes that start none or stand in a broken character.
TEST(Encoding, AGuessInPartsIsTheGuessOfTheWholeSample) {
  const std::vector<std::string> pieces = {
      "a", "text ", "\r\n",
      "\xC3\xA1", "\xC5\x91", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",  // characters
      "\xE1", "\xA0", "\x82", "\xF0\x9F", "\xE2\x82",                  // bytes that start none
      "\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80",                // overlong, surrogate, too high
  };
  std::mt19937 random(22);
  const auto guessInParts = [](const std::string& sample, auto nextPart) {
    TEncodingGuess guess;
    for (std::size_t at = 0; at < sample.size();) {
      const std::size_t n = std::min(nextPart(), sample.size() - at);
      AddToGuess(guess, std::string_view(sample).substr(at, n), sample.size() - at - n);
      at += n;
    }
    return guess;
  };
  // The parts count what the whole counts, stop where it stops and, unless
  // stopped, hold back the same cut character at the end.
  const auto same = [](const TEncodingGuess& a, const TEncodingGuess& b) {
    return a.Good == b.Good && a.Bad == b.Bad && a.Settled == b.Settled &&
           (a.Settled || std::string_view(a.Held, a.HeldLength) == std::string_view(b.Held, b.HeldLength));
  };
  std::size_t seen[2] = {};
  for (int round = 0; round < 400; ++round) {
    std::string sample;
    const int count = 1 + static_cast<int>(random() % 40);
    // Mostly characters, with a share of bad bytes that puts the samples on
    // either side of the line.
    for (int i = 0; i < count; ++i) {
      const std::size_t k = random() % 8 < 6 ? random() % 7 : 7 + random() % (pieces.size() - 7);
      sample += pieces[k];
    }
    TEncodingGuess whole;
    AddToGuess(whole, sample, 0);
    for (const bool cut : {false, true}) {
      EXPECT_EQ(EndGuess(whole, cut), GuessEncoding(sample, cut)) << sample;
      ++seen[GuessEncoding(sample, cut) == TEncoding::Utf8];
    }
    for (std::size_t size = 1; size <= 9; ++size) {
      const TEncodingGuess parts = guessInParts(sample, [&] { return size; });
      EXPECT_TRUE(same(parts, whole)) << "parts of " << size << ": " << sample;
      for (const bool cut : {false, true}) EXPECT_EQ(EndGuess(parts, cut), EndGuess(whole, cut)) << sample;
    }
    std::mt19937 cuts(static_cast<unsigned>(round));
    EXPECT_TRUE(same(guessInParts(sample, [&] { return static_cast<std::size_t>(cuts() % 6); }), whole))
        << "parts of 0 to 5 bytes: " << sample;
  }
  EXPECT_GT(seen[0], 50u) << "too few samples guessed as code page 852";
  EXPECT_GT(seen[1], 50u) << "too few samples guessed as UTF-8";
}

}  // namespace
