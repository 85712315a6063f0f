// The key table against the documents that list the keys: Morvelin(1) and
// the README name exactly the keys the table binds.
#include "lister/view/keytable.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keys the documents name that the table does not bind: Esc alone (the
// prefix of the Esc keys), and the terminal's own Ctrl+Z and Ctrl+C.
const std::set<std::string> kOutsideTheTable = {"Esc", "Ctrl+Z", "Ctrl+C"};

std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(std::string(TOPAGE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> TableLabels() {
  std::set<std::string> labels;
  for (const TKeyBinding& row : KeyBindings()) {
    for (const TKeySpec& key : row.Keys) {
      if (IsUsed(key)) labels.insert(DocLabel(key));
    }
  }
  return labels;
}

// Split returns the parts of s between the separators.
std::vector<std::string> Split(std::string s, const std::vector<std::string>& separators) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t at = std::string::npos;
    std::size_t length = 0;
    for (const std::string& sep : separators) {
      const std::size_t found = s.find(sep);
      if (found < at) {
        at = found;
        length = sep.size();
      }
    }
    parts.push_back(s.substr(0, at));
    if (at == std::string::npos) return parts;
    s.erase(0, at + length);
  }
}

// ReadmeKeys returns the keys of the README's key table: the first cell of
// each row, its keys parted by commas and slashes, "/ text Enter" as "/".
std::set<std::string> ReadmeKeys(const std::string& readme) {
  std::set<std::string> keys;
  bool inTable = false;
  for (const std::string& line : Lines(readme)) {
    if (line == "| Keys | Action |") {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty() || line[0] != '|') break;
    if (line.starts_with("|---")) continue;
    std::string cell = line.substr(2, line.find(" |", 1) - 2);
    std::erase(cell, '`');
    for (std::string key : Split(cell, {", ", " / "})) {
      if (key.starts_with("then ")) continue;
      key = key.substr(0, key.find(" with "));
      key = key.substr(0, key.find(" text"));
      keys.insert(key);
    }
  }
  return keys;
}

// MacroArguments returns the arguments of a man page macro line, quotes
// taken off.
std::vector<std::string> MacroArguments(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = line.find(' ');
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      args.push_back(line.substr(i + 1, end - i - 1));
      i = end == std::string::npos ? end : end + 1;
    } else {
      const std::size_t end = line.find(' ', i);
      args.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return args;
}

// ManKeys returns the keys of the manual's KEYS section: the tag of each
// item; in a .BR tag every other argument is a key, the rest is between.
std::set<std::string> ManKeys(const std::string& man) {
  std::set<std::string> keys;
  bool inKeys = false;
  bool tag = false;
  for (const std::string& line : Lines(man)) {
    if (line.starts_with(".SH")) {
      inKeys = line == ".SH KEYS";
      continue;
    }
    if (!inKeys) continue;
    if (line.starts_with(".TP")) {
      tag = true;
      continue;
    }
    if (!tag) continue;
    tag = false;
    const std::vector<std::string> args = MacroArguments(line);
    const bool alternating = line.starts_with(".BR ");
    for (std::size_t i = 0; i < args.size(); i += alternating ? 2 : 1) {
      if (!args[i].starts_with("\\-")) keys.insert(args[i]);
    }
  }
  return keys;
}

void ExpectSameKeys(const std::set<std::string>& documented, const std::string& where) {
  const std::set<std::string> table = TableLabels();
  for (const std::string& key : table) EXPECT_TRUE(documented.contains(key)) << where << " does not name " << key;
  for (const std::string& key : documented) {
    EXPECT_TRUE(table.contains(key) || kOutsideTheTable.contains(key)) << where << " names " << key << ", which the table lacks";
  }
}

TEST(KeyTable, TheManualNamesEveryKeyOfTheTable) {
  const std::string man = ReadSourceFile("doc/Morvelin.1");
  ASSERT_FALSE(man.empty());
  ExpectSameKeys(ManKeys(man), "Morvelin(1)");
}

TEST(KeyTable, TheReadmeNamesEveryKeyOfTheTable) {
  const std::string readme = ReadSourceFile("README.md");
  ASSERT_FALSE(readme.empty());
  ExpectSameKeys(ReadmeKeys(readme), "README.md");
}

TEST(KeyTable, NoKeyIsBoundTwice) {
  std::set<std::string> seen;
  for (const TKeyBinding& row : KeyBindings()) {
    for (const TKeySpec& key : row.Keys) {
      if (IsUsed(key)) {
        EXPECT_TRUE(seen.insert(DocLabel(key)).second) << DocLabel(key);
      }
    }
  }
}

}  // namespace
