#include "lister/view/statusline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// U returns ASCII text as glyphs.
std::u32string U(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// Ascii returns glyphs as ASCII, the ellipsis as '~'.
std::string Ascii(const std::u32string& glyphs) {
  std::string out;
  for (char32_t g : glyphs) out.push_back(g == kEllipsis ? '~' : static_cast<char>(g));
  return out;
}

TStatusParts Parts(std::string_view name, std::string_view note, bool message, std::string_view number = "") {
  TStatusParts p;
  p.Place = U("3/17. lap");
  p.FileNumber = U(number);
  p.Name = U(name);
  p.Encoding = U("852");
  p.Note = U(note);
  p.NoteIsMessage = message;
  p.Keys = U("h: help  q: quit");
  return p;
}

// Rows returns parts with the rows of a tall page.
TStatusParts Rows(TStatusParts parts, std::string_view rows) {
  parts.Rows = U(rows);
  return parts;
}

TEST(StatusLine, PartsGiveWayInTurnThePlaceAndKeysStay) {
  const std::string longName = "/home/someone/documents/" + std::string(40, 'n') + "/report.page";
  struct Case {
    TStatusParts Parts;
    std::size_t Width;
    std::string Want;
  };
  const std::vector<Case> cases = {
      // Everything fits.
      {Parts("a.page", "PgDn: next  /: search", false), 80,
       "3/17. lap  a.page  852  PgDn: next  /: search  h: help  q: quit"},
      // The keys of the note go by whole keys.
      {Parts("a.page", "PgDn: next  /: search", false), 55, "3/17. lap  a.page  852  PgDn: next  h: help  q: quit"},
      // A long name is shortened in the middle; its end (the file's own name) stays.
      {Parts(longName, "", false), 60, "3/17. lap  /home/someone~/report.page  852  h: help  q: quit"},
      // A message gives way after the name (down to 16) and the encoding.
      {Parts(longName, "Nothing found: a rather long pattern", true), 80,
       "3/17. lap  /home/so~rt.page  Nothing found: a rather long pat~  h: help  q: quit"},
      // A message longer than the line is shortened with an ellipsis.
      {Parts("a.page", std::string(100, 'm'), true), 60,
       "3/17. lap  a.page  " + std::string(22, 'm') + "~  h: help  q: quit"},
      // Narrow: the encoding goes, then the file number, then name and message shrink.
      {Parts("abcdefghijklmnopqrstuvwxyz", "", false, "(2/3. file)"), 55,
       "3/17. lap  (2/3. file)  abcdef~uvwxyz  h: help  q: quit"},
      {Parts("abcdefghijklmnopqrstuvwxyz", "", false, "(2/3. file)"), 40, "3/17. lap  abcd~xyz  h: help  q: quit"},
      {Parts("abcdefghijklmnopqrstuvwxyz", "message", true), 33, "3/17. lap  ab~z  message  q: quit"},
      {Parts("abcdefghijklmnopqrstuvwxyz", "a long message", true), 25, "3/17. lap  ~  a~  q: quit"},
      // The rows of a tall page stay after the name and the message have gone.
      {Rows(Parts("a.page", "a message", true), "sor 3-11/60"), 38, "3/17. lap  sor 3-11/60  ~  a~  q: quit"},
      {Rows(Parts("a.page", "", false), "sor 3-11/60"), 33, "3/17. lap  sor 3-11/60  q: quit"},
      {Rows(Parts("a.page", "", false), "sor 3-11/60"), 30, "3/17. lap  q: quit"},
      // Very narrow: the quit key alone, then the line cut at its end.
      {Parts("a", "", false), 20, "3/17. lap  q: quit"},
      {Parts("a", "", false), 15, "3/17. lap  q: ~"},
  };
  for (const Case& c : cases) {
    const std::u32string line = FitStatus(c.Parts, c.Width);
    EXPECT_EQ(line.size(), c.Width);
    std::string got = Ascii(line);
    got.erase(got.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, c.Want) << "width " << c.Width;
  }
}

TEST(StatusLine, ShorteningKeepsBothEndsOrTheStart) {
  EXPECT_EQ(Ascii(ShortenMiddle(U("abcdefghij"), 5)), "ab~ij");
  EXPECT_EQ(Ascii(ShortenMiddle(U("abcdefghij"), 6)), "abc~ij");
  EXPECT_EQ(Ascii(ShortenMiddle(U("abcdefghij"), 10)), "abcdefghij");
  EXPECT_EQ(Ascii(ShortenMiddle(U("abcdefghij"), 1)), "~");
  EXPECT_EQ(Ascii(ShortenEnd(U("abcdefghij"), 4)), "abc~");
  EXPECT_EQ(Ascii(ShortenEnd(U("abc"), 0)), "");
}

TEST(StatusLine, EntryKeepsTheEndOfALongTextInView) {
  std::size_t cursor = 0;
  EXPECT_EQ(Ascii(FitEntry(U("Find: "), U("abc"), 20, cursor)), "Find: abc           ");
  EXPECT_EQ(cursor, 10u);
  EXPECT_EQ(Ascii(FitEntry(U("Find: "), U("abcdefghijklmnopqrstuvwxyz"), 20, cursor)), "Find: ~opqrstuvwxyz ");
  EXPECT_EQ(cursor, 20u);
}

}  // namespace
