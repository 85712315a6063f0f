// The viewer's status line and its parts.
#include "lister/view/viewer.h"

#include <algorithm>
#include <utility>

#include "lister/input/binary.h"
#include "lister/search/search.h"
#include "lister/view/messages.h"
#include "lister/view/pagetext.h"
#include "lister/view/sgrtext.h"
#include "lister/view/statusline.h"
#include "lister/view/texts.h"
#include "lister/view/viewer_parts.h"

std::string PlaceText(const TViewer& v) {
  return std::to_string(v.Page) + "/" + (v.Index.Complete ? std::to_string(KnownPageCount(v.Index)) : "?") +
         std::string(kTextPage);
}

std::string RowsText(const TViewer& v) {
  const auto rows = static_cast<std::int32_t>(PageRows(v).size());
  if (rows <= TextRows(v)) return {};
  const std::int32_t last = std::min(rows, v.Top + TextRows(v));
  return std::string(kTextRows) + std::to_string(v.Top + 1) + "-" + std::to_string(last) + "/" + std::to_string(rows);
}

namespace {

// PlaceOnPageText returns RowsText, and with cut lines the column shown
// first ("oszlop 41").
std::string PlaceOnPageText(const TViewer& v) {
  std::string text = RowsText(v);
  if (!v.Chop) return text;
  if (!text.empty()) text += "  ";
  return text + std::string(kTextColumn) + std::to_string(v.Shift + 1);
}

std::u32string Glyphs852(std::string_view text) { return TextGlyphs(text, TEncoding::Cp852); }

std::string_view EntryPrompt(const TEntry& entry) {
  if (entry.Kind == TEntryKind::PageNumber) return kTextGoToPage;
  if (entry.Kind == TEntryKind::Colon) return ":";
  if (entry.Kind == TEntryKind::Escape) return kTextEscPrefix;
  return entry.Backward ? kTextSearchBackward : kTextSearch;
}

}  // namespace

// BinaryQuestionLine names the file in quotes (shortened in the middle where
// the line is short), then asks.
std::u32string BinaryQuestionLine(const TViewer& v, std::int32_t& cursorColumn) {
  const auto width = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns));
  const std::u32string question = Glyphs852(kTextBinaryQuestion);
  const std::u32string name = v.FileNumber >= 1 ? NameGlyphs(v.Names[static_cast<std::size_t>(v.FileNumber - 1)]) : U"";
  const std::size_t room = width > question.size() + 2 ? width - question.size() - 2 : 1;
  std::u32string line = ShortenEnd(U"\"" + ShortenMiddle(name, room) + question, width);
  cursorColumn = static_cast<std::int32_t>(std::min(line.size() + 1, width));
  line.resize(width, U' ');
  return line;
}

std::u32string StatusLine(const TViewer& v, std::int32_t& cursorColumn) {
  const auto width = static_cast<std::size_t>(std::max<std::int32_t>(1, v.Columns));
  if (v.Entry.Kind != TEntryKind::None) {
    std::size_t cursor = 0;
    const std::u32string line = FitEntry(Glyphs852(EntryPrompt(v.Entry)), TextGlyphs(v.Entry.Text, TEncoding::Utf8), width, cursor);
    cursorColumn = static_cast<std::int32_t>(cursor);
    return line;
  }
  cursorColumn = 0;
  TStatusParts parts;
  parts.Place = Glyphs852(PlaceText(v));
  parts.Rows = Glyphs852(PlaceOnPageText(v));
  if (v.Names.size() > 1) {
    parts.FileNumber = Glyphs852("(" + std::to_string(v.FileNumber) + "/" + std::to_string(v.Names.size()) +
                                 std::string(kTextFile) + ")");
  }
  if (v.FileNumber >= 1) parts.Name = NameGlyphs(v.Names[static_cast<std::size_t>(v.FileNumber - 1)]);
  parts.Encoding = Glyphs852(EncodingName(v.Encoding));
  // A stream whose spool is full says so in place of the keys, since its
  // pages end there.
  const IoError spoolFailure = SpoolFailure(v.Index);
  const std::string spoolFull =
      spoolFailure == 0 ? std::string() : std::string(kTextSpoolWriteFailed) + FailureReason(spoolFailure);
  const std::string& message = v.Message.empty() ? spoolFull : v.Message;
  parts.NoteIsMessage = !message.empty();
  std::string_view note = parts.NoteIsMessage ? std::string_view(message) : kTextKeys;
  std::string_view keys = kTextHelpAndQuitKeys;
  if (v.Job.Kind != TJobKind::None) {
    // A job's message ends with the keys that end it, in brackets, which stay
    // as the quit key does; the other keys wait until the job is done.
    const std::size_t open = note.rfind(" (");
    keys = open == std::string_view::npos ? std::string_view() : note.substr(open + 1);
    note = note.substr(0, std::min(open, note.size()));
  }
  parts.Note = Glyphs852(note);
  parts.Keys = Glyphs852(keys);
  return FitStatus(parts, width);
}
