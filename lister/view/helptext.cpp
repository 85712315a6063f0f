// The help lines, from the key table.
#include "lister/view/helptext.h"

#include <algorithm>

#include "lister/view/keytable.h"
#include "lister/view/texts.h"

namespace {

constexpr std::size_t kIndent = 3;
constexpr std::size_t kKeysWidth = 22;  // the keys' part of a line, before what they do
constexpr std::string_view kKeyGap = "  ";

}  // namespace

// Each line is indented; the keys take kKeysWidth columns, or more and a gap.
std::vector<std::string> KeyLines() {
  std::vector<std::string> lines;
  for (const TKeyBinding& row : KeyBindings()) {
    std::string keys;
    for (const TKeySpec& key : row.Keys) {
      if (!IsUsed(key)) continue;
      if (!keys.empty()) keys += kKeyGap;
      keys += HelpLabel(key);
    }
    std::string line(kIndent, ' ');
    line += keys;
    line.resize(std::max(line.size() + kKeyGap.size(), kIndent + kKeysWidth), ' ');
    lines.push_back(line + std::string(row.Help));
  }
  return lines;
}

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines{std::string(kTextHelpTitle)};
  for (std::string& line : KeyLines()) lines.push_back(std::move(line));
  lines.emplace_back(kTextHelpSideways);
  lines.emplace_back(kTextHelpStops);
  return lines;
}
