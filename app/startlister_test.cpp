#include "app/startlister.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(ListerCommandLine, QuotedProgramTwoBlanksEndOfOptionsArgumentZeroByte) {
  struct Row { std::string program, argument, want; };
  const Row rows[] = {
      {"Morvelin.exe", "Proba.page", "\"Morvelin.exe\"  -- Proba.page\0"s},
      {"Morvelin.exe", "", "\"Morvelin.exe\"  -- \0"s},
      // A name with a blank goes in quotes, so the lister gets it as one argument.
      {"Morvelin.exe", "my text.page", "\"Morvelin.exe\"  -- \"my text.page\"\0"s},
      // A program name that holds a quote goes in unchanged.
      {"C:\\a\"b\".exe", "x.page", "C:\\a\"b\".exe  -- x.page\0"s},
      // Bytes pass unchanged, UTF-8 letters included.
      {"Morvelin.exe", "sz\xC3\xB6veg.page", "\"Morvelin.exe\"  -- sz\xC3\xB6veg.page\0"s},
      // Names that look like options stay names after the mark.
      {"Morvelin.exe", "-x.page", "\"Morvelin.exe\"  -- -x.page\0"s},
      {"Morvelin.exe", "+3.page", "\"Morvelin.exe\"  -- +3.page\0"s},
  };
  for (const Row& r : rows) EXPECT_EQ(ListerCommandLine(r.program, r.argument), r.want) << r.argument;
}

TEST(ListerCommandLine, TheLongestArgumentGoesWhole) {
  // The longest name of a .page file that can be made: 255 bytes.
  const std::string argument = std::string(250, 'n') + ".page";
  EXPECT_EQ(ListerCommandLine(kListerProgramName, argument), "\"Morvelin.exe\"  -- " + argument + "\0"s);
}
