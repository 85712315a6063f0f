// The lister's own texts, Hungarian, as code page 852 bytes.
#pragma once

#include <string_view>

// Holds the fixed wording as compile-time views of string literals, so using one allocates nothing
// and it stays valid for the whole run. Many are fragments to be joined with a value: those
// starting with a full stop follow a number, those ending in a colon and a space come before what
// they introduce.
inline constexpr std::string_view kTextPage = ". lap";                 // "3/17. lap"
inline constexpr std::string_view kTextFile = ". f\xA0jl";             // "(2/3. fájl)"
// The literal is split after \xA0 because a hex escape takes in every hex digit that follows;
// unsplit, the two b's would become part of the number.
inline constexpr std::string_view kTextKeys = "PgDn: tov\xA0" "bb  PgUp: vissza  /: keres\x82s  Esc: kil\x82p\x82s";
inline constexpr std::string_view kTextLastPage = "Ez az utols\xA2 lap.";
inline constexpr std::string_view kTextFirstPage = "Ez az els\x8B lap.";
inline constexpr std::string_view kTextNoSuchPage = "Nincs ilyen lap: ";
inline constexpr std::string_view kTextPageCount = ", a lapok sz\xA0ma: ";
inline constexpr std::string_view kTextNotFound = "Nem tal\xA0lhat\xA2: ";
inline constexpr std::string_view kTextNothingSearched = "Nincs keresett sz\x94veg (/: keres\x82s).";
inline constexpr std::string_view kTextGoToPage = "Lap sz\xA0ma: ";
inline constexpr std::string_view kTextSearch = "Keres\x82s: ";
inline constexpr std::string_view kTextReadError = "Olvas\xA0si hiba: ";
inline constexpr std::string_view kTextProgram = "Morvelin: ";
// Ends inside an open parenthesis, so the reason and the closing parenthesis have to follow.
inline constexpr std::string_view kTextCannotOpen = ": a f\xA0jl nem nyithat\xA2 meg (";
inline constexpr std::string_view kTextNoSuchFile = "nincs ilyen f\xA0jl";
inline constexpr std::string_view kTextNoSuchFolder = "nincs ilyen mappa";
inline constexpr std::string_view kTextTooManyFiles = "t\xA3l sok nyitott f\xA0jl";
inline constexpr std::string_view kTextNoAccess = "nincs hozz\xA0" "f\x82r\x82s";
inline constexpr std::string_view kTextError = "hiba ";
inline constexpr std::string_view kTextCannotWrite = "a kimenet nem \xA1rhat\xA2";
inline constexpr std::string_view kTextUsage = "Haszn\xA0lat: Morvelin F\xB5JL [F\xB5JL...]";
