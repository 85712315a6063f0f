/*
 * Compares the lister's messages and converted names with literal strings, mostly whole lines, in
 * code page 852 and in UTF-8. Code page 852 letters are written as hex escapes and UTF-8 ones as
 * plain letters, so this source has to stay UTF-8. The tests call the functions directly and share
 * no state, so their order does not matter. Rewording a message means changing the literals here
 * too, except for the out-of-memory line, which is compared with constants.
 */
#include "lister/view/messages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lister/input/sourcefile.h"
#include "lister/view/texts.h"

namespace {

TEST(Messages, OpenFailureNamesTheFileAndTheReason) {
  EXPECT_EQ(OpenFailureLine("x.page", kErrFileNotFound, false), "Morvelin: x.page: a f\xA0jl nem nyithat\xA2 meg (nincs ilyen f\xA0jl)\n");
  EXPECT_EQ(OpenFailureLine("x.page", kErrFileNotFound, true), "Morvelin: x.page: a fájl nem nyitható meg (nincs ilyen fájl)\n");
  EXPECT_EQ(OpenFailureLine("d", kErrAccessDenied, true), "Morvelin: d: a fájl nem nyitható meg (nincs hozzáférés)\n");
  EXPECT_EQ(OpenFailureLine("d", kErrorFolder, true), "Morvelin: d: a fájl nem nyitható meg (mappa, nem fájl)\n");
  // FailureReason has no case for this error, so the line falls back to the number.
  EXPECT_EQ(OpenFailureLine("d", kErrInvalidName, true), "Morvelin: d: a fájl nem nyitható meg (hiba 123)\n");
  EXPECT_EQ(UsageLine(true), "Használat: Morvelin [-i] [-R] [-S] [+N] [--] FÁJL... (súgó: Morvelin --help)\n");
  EXPECT_EQ(UsageLine(false), "Haszn\xA0lat: Morvelin [-i] [-R] [-S] [+N] [--] F\xB5JL... (s\xA3g\xA2: Morvelin --help)\n");
  EXPECT_EQ(OpenFailureLine("CON", kErrorDevice, true), "Morvelin: CON: a fájl nem nyitható meg (eszköz, nem fájl)\n");
  EXPECT_EQ(OpenFailureLine("-", kErrorNoTerminal, true),
            "Morvelin: (szabványos bemenet): a fájl nem nyitható meg (nincs terminál a billentyűkhöz)\n");
  // The escape byte at the end of the option must come out as its glyph, not as a control byte.
  EXPECT_EQ(RefusedOptionLine("-x\x1b", true), "Morvelin: ismeretlen kapcsoló: -x← (súgó: Morvelin --help)\n");
}

TEST(Messages, SpoolFailureNamesTheFolderOrTheWriteAndTheCause) {
  struct Row {
    IoError Error, Cause;
    const char* Folder;
    const char* Line;
  };
  // The kErrorSpoolWrite rows leave Folder empty because that line names no folder.
  for (const Row& r : {Row{kErrorNoSpool, kErrAccessDenied, "/tmp",
                           "Morvelin: (szabványos bemenet): az átmeneti fájl nem hozható létre itt: /tmp (nincs hozzáférés)\n"},
                       Row{kErrorNoSpool, kErrPathNotFound, "/nincs",
                           "Morvelin: (szabványos bemenet): az átmeneti fájl nem hozható létre itt: /nincs (nincs ilyen mappa)\n"},
                       Row{kErrorSpoolWrite, kErrorNoRoom, "",
                           "Morvelin: (szabványos bemenet): az átmeneti fájl nem írható (nincs hely)\n"},
                       Row{kErrorSpoolWrite, kErrWriteFailed, "",
                           "Morvelin: (szabványos bemenet): az átmeneti fájl nem írható (hiba 101)\n"}}) {
    EXPECT_EQ(SpoolFailureLine("-", r.Error, r.Cause, r.Folder, true), r.Line);
  }
}

// The lines written when no memory is left to make one are the line made.
TEST(Messages, TheOutOfMemoryLinesWrittenWithoutMemoryAreTheLineMade) {
  // The ready-made lines exist once in each encoding, so a change to the program name or to the
  // wording has to be carried into both constants.
  EXPECT_EQ(OutOfMemoryLine(false), kTextOutOfMemoryLine852);
  EXPECT_EQ(OutOfMemoryLine(true), kTextOutOfMemoryLineUtf8);
}

TEST(Messages, HelpNamesEveryOptionAndKey) {
  const std::string help = HelpText(true);
  // The blanks belong to the items: " e " finds the key standing alone, not the letter inside a
  // word, and keys of one row are parted by two blanks.
  for (const char* item : {"-i ", "+N ", "-- ", "--help", "--version", "PgDn", "PgUp", "Ctrl+F", "Ctrl+B", "Home  g  <",
                           "End  G  >", " / ", " ? ", ":n", ":p", "=", " e ", " R ", " F ", "h  H  F1", "q  Q  F10",
                           "Esc u", "Esc Szóköz"}) {
    EXPECT_NE(help.find(item), std::string::npos) << item;
  }
  // In UTF-8 the byte 0xC3 begins letters such as á, é and ó, so finding it would mean that text
  // was left in UTF-8.
  EXPECT_EQ(HelpText(false).find("\xC3"), std::string::npos) << "code page 852 when asked";
  for (const bool utf8 : {true, false}) {
    const std::string text = HelpText(utf8);
    // Ten is only a floor, not the number of help lines. Were the line ends converted with the
    // rest, the UTF-8 text would have none.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 10) << "line ends stay line ends, utf8=" << utf8;
    // These three bytes are U+25D9, the glyph for byte 10.
    EXPECT_EQ(text.find("\xE2\x97\x99"), std::string::npos) << "no line end drawn as its glyph, utf8=" << utf8;
  }
}

TEST(Messages, NamesReachATerminalWithoutControlBytes) {
  // A UTF-8 name stays; escape, BEL and C1 controls become glyphs.
  EXPECT_EQ(NameForTerminal("árvíztűrő.page"), "árvíztűrő.page");
  EXPECT_EQ(NameForTerminal("a\x1b]2;x\x07"), "a←]2;x•");
  // The literal is split because a hex escape takes in every hex digit after it, and the 2 would
  // become part of \x9B.
  EXPECT_EQ(NameForTerminal("\xC2\x9B" "2J"), "┬Ť2J");  // U+009B (CSI) shown as its two bytes
  const std::string shown = OpenFailureLine("\x1b[2J\xff", kErrFileNotFound, true);
  // The last character is left out because it is the line end. The cast matters where char is
  // signed: bytes of UTF-8 letters would be negative there and fail the comparison.
  for (char c : shown.substr(0, shown.size() - 1)) EXPECT_GE(static_cast<unsigned char>(c), 32) << shown;
  EXPECT_EQ(CopyFailureLine("f", true, kErrReadFailed, false), "Morvelin: f: Olvas\xA0si hiba: 100\n");
  EXPECT_EQ(CopyFailureLine("f", false, kErrWriteFailed, true), "Morvelin: f: a kimenet nem írható\n");
}

TEST(Messages, NamesOnTheScreenAreCodePage852) {
  // Each accented letter takes two bytes in UTF-8 and one on the screen, as ű becomes 0xFB.
  EXPECT_EQ(NameForScreen("árvíztűrő.page"), "\xA0rv\xA1zt\xFBr\x8B.page");
  EXPECT_EQ(NameForScreen("日本.page"), "??.page");
  EXPECT_EQ(NameForScreen("\xA0x.page"), "\xA0x.page");  // not UTF-8: the bytes as they are
  // A tab is neither looked up nor replaced by '?'.
  EXPECT_EQ(NameForScreen("a\tb"), "a\tb");
  EXPECT_EQ(NameForScreen("-"), "(szabv\xA0nyos bemenet)");
  EXPECT_EQ(NameForScreen("./-"), "./-");
}

}  // namespace
