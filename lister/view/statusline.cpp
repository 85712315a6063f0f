// Fitting the status line.
#include "lister/view/statusline.h"

#include <algorithm>
#include <vector>

namespace {

const std::u32string kGap = U"  ";
constexpr std::size_t kShortName = 16;     // a name gives way to a message down to this
constexpr std::size_t kShortMessage = 16;  // then a message to a shorter name down to this
constexpr std::size_t kTinyName = 8;       // and a name to the file number down to this

// Join returns the non-empty parts with a gap between each two.
std::u32string Join(const std::vector<std::u32string>& parts) {
  std::u32string line;
  for (const std::u32string& p : parts) {
    if (p.empty()) continue;
    if (!line.empty()) line += kGap;
    line += p;
  }
  return line;
}

// KeysWithin returns as many of the keys (separated by gaps) from the front
// as fit in width glyphs.
std::u32string KeysWithin(const std::u32string& keys, std::size_t width) {
  std::u32string kept;
  for (std::size_t start = 0; start < keys.size();) {
    std::size_t end = keys.find(kGap, start);
    if (end == std::u32string::npos) end = keys.size();
    const std::size_t grown = kept.size() + (kept.empty() ? 0 : kGap.size()) + (end - start);
    if (grown > width) break;
    if (!kept.empty()) kept += kGap;
    kept += keys.substr(start, end - start);
    start = end + kGap.size();
  }
  return kept;
}

// Padded returns line cut or filled with blanks to width glyphs.
std::u32string Padded(std::u32string line, std::size_t width) {
  line.resize(width, U' ');
  return line;
}

}  // namespace

// ShortenMiddle keeps the start and the end, the end a glyph shorter at most.
std::u32string ShortenMiddle(const std::u32string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  const std::size_t kept = width - 1;
  const std::size_t head = (kept + 1) / 2;
  return text.substr(0, head) + kEllipsis + text.substr(text.size() - (kept - head));
}

std::u32string ShortenEnd(const std::u32string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  return text.substr(0, width - 1) + kEllipsis;
}

// FitStatus gives room away step by step until the line fits: the keys of
// the note by whole keys, the name down to a short name, the encoding, the
// message down to a short message, the name down to a tiny name, the file
// number, the keys but the last (the quit key), then the name and the
// message down to an ellipsis and nothing, then the rows. If even the place
// and the quit key do not fit, the line is cut at its end.
std::u32string FitStatus(const TStatusParts& parts, std::size_t width) {
  std::u32string rows = parts.Rows;
  std::u32string number = parts.FileNumber;
  std::u32string encoding = parts.Encoding;
  std::u32string name = parts.Name;
  std::u32string note = parts.Note;
  std::u32string keys = parts.Keys;
  const auto line = [&] { return Join({parts.Place, rows, number, name, encoding, note, keys}); };
  const auto over = [&] { return line().size() > width ? line().size() - width : 0; };
  const auto shrink = [&](std::u32string& text, std::size_t floor, bool middle) {
    if (over() == 0 || text.size() <= floor) return;
    const std::size_t target = std::max(floor, text.size() > over() ? text.size() - over() : 0);
    text = middle ? ShortenMiddle(text, target) : ShortenEnd(text, target);
  };
  if (!parts.NoteIsMessage && over() > 0) note = KeysWithin(note, note.size() > over() ? note.size() - over() : 0);
  shrink(name, kShortName, true);
  if (over() > 0) encoding.clear();
  shrink(note, kShortMessage, false);
  shrink(name, kTinyName, true);
  if (over() > 0) number.clear();
  if (over() > 0 && keys.find(kGap) != std::u32string::npos) keys = keys.substr(keys.rfind(kGap) + kGap.size());
  shrink(name, 1, true);
  shrink(note, 1, false);
  if (over() > 0) note.clear();
  if (over() > 0) name.clear();
  if (over() > 0) rows.clear();
  return Padded(ShortenEnd(line(), width), width);
}

std::u32string FitEntry(const std::u32string& prompt, const std::u32string& typed, std::size_t width,
                        std::size_t& cursor) {
  std::u32string line = prompt + typed;
  // One column after the text is kept free for the cursor.
  const std::size_t room = width > 0 ? width - 1 : 0;
  if (line.size() > room && room > prompt.size() + 1) {
    line = prompt + kEllipsis + typed.substr(typed.size() - (room - prompt.size() - 1));
  }
  cursor = std::min(line.size() + 1, std::max<std::size_t>(width, 1));
  return Padded(line, width);
}
