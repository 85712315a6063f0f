/*
 * Checks message lines byte for byte, in UTF-8 or code page 852 as the last argument chooses.
 * Names inside those lines must reach a terminal without control bytes, while names for the screen
 * are converted to code page 852.
 */
#include "lister/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, OpenFailureNamesTheFileAndTheReason) {
  EXPECT_EQ(OpenFailureLine("x.page", 2, false), "Morvelin: x.page: a f\xA0jl nem nyithat\xA2 meg (nincs ilyen f\xA0jl)\n");
  EXPECT_EQ(OpenFailureLine("x.page", 2, true), "Morvelin: x.page: a fájl nem nyitható meg (nincs ilyen fájl)\n");
  EXPECT_EQ(OpenFailureLine("d", 5, true), "Morvelin: d: a fájl nem nyitható meg (nincs hozzáférés)\n");
  // A code without wording of its own is given as its number.
  EXPECT_EQ(OpenFailureLine("d", 123, true), "Morvelin: d: a fájl nem nyitható meg (hiba 123)\n");
  EXPECT_EQ(UsageLine(true), "Használat: Morvelin FÁJL [FÁJL...]\n");
  EXPECT_EQ(UsageLine(false), "Haszn\xA0lat: Morvelin F\xB5JL [F\xB5JL...]\n");
}

TEST(Messages, NamesReachATerminalWithoutControlBytes) {
  // A UTF-8 name stays; escape, BEL and C1 controls become glyphs.
  EXPECT_EQ(NameForTerminal("árvíztűrő.page"), "árvíztűrő.page");
  EXPECT_EQ(NameForTerminal("a\x1b]2;x\x07"), "a←]2;x•");
  // The literal is in two parts because the digit 2 would otherwise be read into the hex escape.
  EXPECT_EQ(NameForTerminal("\xC2\x9B" "2J"), "┬Ť2J");  // U+009B (CSI) shown as its two bytes
  const std::string shown = OpenFailureLine("\x1b[2J\xff", 2, true);
  // The closing newline is left out, being below 32 itself; the cast keeps bytes from 128 up from
  // counting as negative.
  for (char c : shown.substr(0, shown.size() - 1)) EXPECT_GE(static_cast<unsigned char>(c), 32) << shown;
  EXPECT_EQ(CopyFailureLine("f", true, 100, false), "Morvelin: f: Olvas\xA0si hiba: 100\n");
  EXPECT_EQ(CopyFailureLine("f", false, 101, true), "Morvelin: f: a kimenet nem írható\n");
}

TEST(Messages, NamesOnTheScreenAreCodePage852) {
  EXPECT_EQ(NameForScreen("árvíztűrő.page"), "\xA0rv\xA1zt\xFBr\x8B.page");
  // Each character gives one question mark, not each of its three UTF-8 bytes.
  EXPECT_EQ(NameForScreen("日本.page"), "??.page");
  EXPECT_EQ(NameForScreen("\xA0x.page"), "\xA0x.page");  // not UTF-8: the bytes as they are
  EXPECT_EQ(NameForScreen("a\tb"), "a\tb");
}

}  // namespace
