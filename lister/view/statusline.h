// The status line's layout: the parts it shows, fitted into the screen's
// width so that the page number and the help and quit keys stay (on a very
// narrow line the quit key alone). A long file name gives way first
// (shortened in the middle), then a message (shortened at its end), then the
// rows of a tall page; whatever is shortened shows U+2026 where text is left out.
#pragma once

#include <cstddef>
#include <string>

inline constexpr char32_t kEllipsis = 0x2026;

// TStatusParts are the parts of the status line, left to right, as glyphs.
struct TStatusParts {
  std::u32string Place;       // "3/17. lap"
  std::u32string Rows;        // "sor 21-44/60" for a page taller than the screen, or empty
  std::u32string FileNumber;  // "(2/3. fájl)", or empty
  std::u32string Name;
  std::u32string Encoding;    // "852" or "UTF-8"
  std::u32string Note;        // the message, or the keys (which give way by whole keys)
  bool NoteIsMessage = false;
  std::u32string Keys;        // the help and quit keys, which always stay
};

// ShortenMiddle returns text cut to at most width glyphs by leaving out its
// middle (an ellipsis in its place).
std::u32string ShortenMiddle(const std::u32string& text, std::size_t width);

// ShortenEnd returns text cut to at most width glyphs by leaving out its end
// (an ellipsis in its place).
std::u32string ShortenEnd(const std::u32string& text, std::size_t width);

// FitStatus returns the parts laid out in exactly width glyphs.
std::u32string FitStatus(const TStatusParts& parts, std::size_t width);

// FitEntry returns prompt and typed in exactly width glyphs: when they are
// too long, the start of typed is left out so that its end stays in view.
// cursor is set to the 1-based column after the typed text.
std::u32string FitEntry(const std::u32string& prompt, const std::u32string& typed, std::size_t width,
                        std::size_t& cursor);
