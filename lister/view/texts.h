// The lister's own texts, Hungarian, as code page 852 bytes.
#pragma once

#include <string_view>

// Holds the Hungarian wording of prompts, messages and help as constants with no code behind them.
// Many are fragments: the viewer's methods put numbers, names or error codes between them and
// store the result in the viewer's message, so leading and trailing spaces, commas and open
// brackets are part of the joint. Accented letters are written as code page 852 escapes, one byte
// for one character, except in the single UTF-8 line. A reworded text has to keep both the
// encoding and the joints.
inline constexpr std::string_view kTextPage = ". lap";                 // "3/17. lap"
inline constexpr std::string_view kTextFile = ". f\xA0jl";             // "(2/3. fájl)"
// The literal is split after \xA0 because a hex escape takes in as many hex digits as follow:
// unsplit, the two b's would join it and give a value too large for a char. The same split is
// needed before any letter from a to f or digit.
inline constexpr std::string_view kTextKeys = "PgDn: tov\xA0" "bb  PgUp: vissza  /: keres\x82s";
inline constexpr std::string_view kTextHelpAndQuitKeys = "h: s\xA3g\xA2  q: kil\x82p\x82s";
inline constexpr std::string_view kTextHelpTitle = " Morvelin  -  a billenty\xFBk";
// 0x1A and 0x1B are the code page's right and left arrow glyphs, but also control codes: sent raw
// to a terminal, 0x1B would start an escape sequence.
inline constexpr std::string_view kTextHelpSideways = "   \x1A  \x1B  (-S mellett)  oldalra f\x82l k\x82perny\x8Bnyit";
inline constexpr std::string_view kTextHelpStops = "   q  Esc  Ctrl+C     a sz\xA0mol\xA0s, keres\x82s, k\x94vet\x82s megszak\xA1t\xA0sa";
inline constexpr std::string_view kTextHelpStatus = "S\xA3g\xA2  -  b\xA0rmely billenty\xFB: vissza";
// GoToNextPage shows this only after trying the later files too, so it also appears when files
// follow but none of them opens.
inline constexpr std::string_view kTextLastPage = "Ez az utols\xA2 lap.";
inline constexpr std::string_view kTextFirstPage = "Ez az els\x8B lap.";
inline constexpr std::string_view kTextLastFile = "Ez az utols\xA2 f\xA0jl.";
inline constexpr std::string_view kTextFirstFile = "Ez az els\x8B f\xA0jl.";
inline constexpr std::string_view kTextNoSuchPage = "Nincs ilyen lap: ";
// Starts with a comma because it continues a line after a number, as in "Nincs ilyen lap: 30, a
// lapok száma: 17".
inline constexpr std::string_view kTextPageCount = ", a lapok sz\xA0ma: ";
inline constexpr std::string_view kTextNotFound = "Nem tal\xA0lhat\xA2: ";
inline constexpr std::string_view kTextNothingSearched = "Nincs keresett sz\x94veg (/: keres\x82s).";
inline constexpr std::string_view kTextGoToPage = "Lap sz\xA0ma: ";
inline constexpr std::string_view kTextEscPrefix = "Esc ";            // waiting for the key after Esc
inline constexpr std::string_view kTextSearch = "Keres\x82s: ";
inline constexpr std::string_view kTextSearchBackward = "Keres\x82s visszafel\x82: ";
inline constexpr std::string_view kTextSearchLeftOut = "Nincs ilyen bet\xFB a 852-es k\xA2" "dlapon.";
inline constexpr std::string_view kTextWrappedToStart = "A keres\x82s az elej\x82r\x8Bl folytat\xA2" "dott.";
inline constexpr std::string_view kTextWrappedToEnd = "A keres\x82s a v\x82g\x82r\x8Bl folytat\xA2" "dott.";
// Rows are shown counting from 1 while Top counts from 0: on a 25-row screen 24 rows are left for
// text, so Top 20 gives 21-44.
inline constexpr std::string_view kTextRows = "sor ";                    // "sor 21-44/60"
// One step sideways on an 80-column screen makes Shift 40, so the first column in view is 41.
inline constexpr std::string_view kTextColumn = "oszlop ";               // "oszlop 41" (-S)
// Opens with the quotation mark that closes the file name put before it. Only n and q, in either
// case, refuse; another key shows the file, and a paste is ignored.
inline constexpr std::string_view kTextBinaryQuestion = "\" bin\xA0ris f\xA0jl lehet. Mutassam? (n, q: nem) ";
// ShowPosition adds the page's start and the top row's offset within it: 4000 + 96 gives "bájt
// 4096/10240", or "bájt 4096/?" until the file's end is known.
inline constexpr std::string_view kTextBytes = "b\xA0jt ";               // "bájt 4096/10240"
inline constexpr std::string_view kTextReadError = "Olvas\xA0si hiba: ";
inline constexpr std::string_view kTextProgram = "Morvelin: ";
// Leaves a bracket open for the cause, so whatever is appended has to close it.
inline constexpr std::string_view kTextCannotOpen = ": a f\xA0jl nem nyithat\xA2 meg (";
inline constexpr std::string_view kTextNoSuchFile = "nincs ilyen f\xA0jl";
inline constexpr std::string_view kTextNoSuchFolder = "nincs ilyen mappa";
inline constexpr std::string_view kTextTooManyFiles = "t\xA3l sok nyitott f\xA0jl";
inline constexpr std::string_view kTextNoAccess = "nincs hozz\xA0" "f\x82r\x82s";
inline constexpr std::string_view kTextError = "hiba ";
// The two whole-line copies below repeat this wording and kTextProgram, so a change to either has
// to be made in them as well.
inline constexpr std::string_view kTextOutOfMemory = "nincs el\x82g mem\xA2ria";
// The whole line of that message, in both forms, for when no memory is left
// to make it (messages_test checks them against OutOfMemoryLine).
inline constexpr std::string_view kTextOutOfMemoryLine852 = "Morvelin: nincs el\x82g mem\xA2ria\n";
// The accented letters take two bytes each here, é as C3 A9 and ó as C3 B3, where code page 852
// has 82 and A2.
inline constexpr std::string_view kTextOutOfMemoryLineUtf8 = "Morvelin: nincs el\xC3\xA9g mem\xC3\xB3ria\n";
inline constexpr std::string_view kTextCannotWrite = "a kimenet nem \xA1rhat\xA2";
inline constexpr std::string_view kTextUsage = "Haszn\xA0lat: Morvelin [-i] [-R] [-S] [+N] [--] F\xB5JL... (s\xA3g\xA2: Morvelin --help)";
inline constexpr std::string_view kTextStandardInput = "(szabv\xA0nyos bemenet)";
inline constexpr std::string_view kTextDevice = "eszk\x94z, nem f\xA0jl";
inline constexpr std::string_view kTextFolder = "mappa, nem f\xA0jl";
inline constexpr std::string_view kTextNoTerminal = "nincs termin\xA0l a billenty\xFBkh\x94z";
inline constexpr std::string_view kTextUnknownOption = "ismeretlen kapcsol\xA2: ";
inline constexpr std::string_view kTextSeeHelp = " (s\xA3g\xA2: Morvelin --help)";
inline constexpr std::string_view kTextCounting = "Sz\xA0mol\xA0s: ";
inline constexpr std::string_view kTextSearching = "Keres\x82s folyik: ";
inline constexpr std::string_view kTextStopKeys = "... (q, Esc: megszak\xA1t\xA0s)";
inline constexpr std::string_view kTextMegabytes = " MB";
inline constexpr std::string_view kTextWaitingData = "V\xA0rakoz\xA0s az adatra... (q, Esc: megszak\xA1t\xA0s)";
inline constexpr std::string_view kTextInterrupted = "Megszak\xA1tva.";
inline constexpr std::string_view kTextFollowing = "K\x94vet\x82s... (b\xA0rmely billenty\xFB: v\x82ge)";
// After a message of its own: the keys would push the encoding off the line.
inline constexpr std::string_view kTextFollowingAfterMessage = "K\x94vet\x82s...";
// 0xE9 is the capital Ú in code page 852; an editor that takes the file for Latin-2 would show é.
inline constexpr std::string_view kTextReloaded = "\xE9jraolvasva.";
inline constexpr std::string_view kTextMoreMayCome = "Eddig ennyi j\x94tt, j\x94het m\x82g.";
// Reload finds out what changed before it closes the old index, because the comparison is made
// against that index.
inline constexpr std::string_view kTextShrunk = "A f\xA0jl r\x94videbb lett.";
inline constexpr std::string_view kTextReplaced = "M\xA0sik f\xA0jl lett a hely\x82n.";
inline constexpr std::string_view kTextSpoolWriteFailed = "\xB5tmeneti f\xA0jl: ";
inline constexpr std::string_view kTextSpoolCannotWrite = ": az \xA0tmeneti f\xA0jl nem \xA1rhat\xA2 (";
inline constexpr std::string_view kTextNoSpool = ": az \xA0tmeneti f\xA0jl nem hozhat\xA2 l\x82tre itt: ";
inline constexpr std::string_view kTextNoRoom = "nincs hely";
// Used in place of kTextLastPage while the input is still waiting for bytes: the next page may yet
// come, so the viewer does not move on to another file.
inline constexpr std::string_view kTextNotYet = "A k\x94vetkez\x8B lap m\x82g nem \x82rkezett meg.";
inline constexpr std::string_view kTextVersion = "Morvelin 1.0\n";
// The --help text: the options, then a line per row of the key table, then the end.
inline constexpr std::string_view kTextHelp = "Haszn\xA0lat: Morvelin [KAPCSOL\xE0K] [F\xB5JL...]\nLapozva mutatja a f\xA0jlokat: a lapokat a lapdob\xA0s-sorok z\xA0rj\xA0k, ezek n\x82lk\x81l a\nk\x82perny\x8B magass\xA0ga szerint v\xA0gja \x8Bket. A \"-\" \x82s a f\xA0jln\x82v n\x82lk\x81li cs\x8Bvezet\x82k a\nszabv\xA0nyos bemenet; ekkor a billenty\xFBk a termin\xA0lr\xA2l j\x94nnek. Ha a kimenet nem\ntermin\xA0l, a f\xA0jlokat v\xA0ltozatlanul ki\xA1rja. A bin\xA0risnak l\xA0tsz\xA2 f\xA0jlr\xA2l\nmegk\x82rdezi, mutassa-e (n, q: nem).\n\nKapcsol\xA2k:\n  -i          keres\x82s a kis- \x82s nagybet\xFBk k\x81l\x94nbs\x82ge n\x82lk\x81l\n  -R          a sz\xA1nez\x8B vez\x82rl\x8Bsorozatokat (ESC [ ... m) sz\xA1nk\x82nt mutatja\n  -S          a hossz\xA3 sorokat a k\x82perny\x8B sz\x82l\x82n lev\xA0gja\n  +N          indul\xA0s az N. lapon\n  --          a kapcsol\xA2k v\x82ge (ut\xA0na minden sz\xA2 f\xA0jln\x82v)\n  --help      ez a s\xA3g\xA2\n  --version   a program v\xA0ltozata\n\nBillenty\xFBk:\n";
// Begins without a line break, so the last key row printed before it has to end its own line. The
// exit codes named here, 0 and 2, are a promise to scripts and must change together with the
// program's.
inline constexpr std::string_view kTextHelpEnd = "A sz\xA0mol\xA0st, a keres\x82st \x82s a k\x94vet\x82st q, Esc vagy Ctrl+C megszak\xA1tja.\n\nKil\x82p\x82si k\xA2" "d: 0; 2, ha egy f\xA0jl nem nyithat\xA2 meg vagy a parancssor hib\xA0s.\n";
