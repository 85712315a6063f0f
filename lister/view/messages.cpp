// Messages and names: code page 852 texts, turned into UTF-8 for a terminal.
#include "lister/view/messages.h"

#include "console/glyphs.h"
#include "lister/input/encoding.h"
#include "lister/view/helptext.h"
#include "lister/input/source.h"
#include "lister/view/texts.h"

namespace {

// Fixed returns one of the lister's texts in the form asked for.
std::string Fixed(std::string_view cp852, bool utf8) { return utf8 ? BytesToUtf8(cp852) : std::string(cp852); }

// Name returns a file name in the form asked for; standard input, which was
// perhaps never named, is called so.
std::string Name(std::string_view name, bool utf8) {
  // Only an exact match is replaced: a file given as "./-" keeps its own name.
  if (name == kStandardInputName) return Fixed(kTextStandardInput, utf8);
  return utf8 ? NameForTerminal(name) : std::string(name);
}

}  // namespace

// The words come back in code page 852 whatever the output form is, so the line builders below
// pass them through Fixed together with the fixed text around them.
std::string FailureReason(IoError e) {
  switch (e) {
    case kErrFileNotFound: return std::string(kTextNoSuchFile);
    case kErrPathNotFound: return std::string(kTextNoSuchFolder);
    case kErrTooManyOpenFiles: return std::string(kTextTooManyFiles);
    case kErrAccessDenied: return std::string(kTextNoAccess);
    case kErrorDevice: return std::string(kTextDevice);
    case kErrorNoTerminal: return std::string(kTextNoTerminal);
    case kErrorNoRoom: return std::string(kTextNoRoom);
    case kErrorFolder: return std::string(kTextFolder);
    // An error without words of its own still shows its number, so error 123 reads "hiba 123".
    default: return std::string(kTextError) + std::to_string(e);
  }
}

std::string UsageLine(bool utf8) { return Fixed(kTextUsage, utf8) + "\n"; }

std::string OpenFailureLine(std::string_view name, IoError e, bool utf8) {
  // Name and Fixed convert separately because a name may already be UTF-8; sent through Fixed,
  // each of its bytes would be taken for a code page 852 character. The ")" added here closes the
  // bracket that kTextCannotOpen opens.
  return Fixed(kTextProgram, utf8) + Name(name, utf8) +
         Fixed(std::string(kTextCannotOpen) + FailureReason(e) + ")", utf8) + "\n";
}

std::string SpoolFailureLine(std::string_view name, IoError error, IoError cause, std::string_view folder, bool utf8) {
  if (error == kErrorNoSpool) {
    return Fixed(kTextProgram, utf8) + Name(name, utf8) + Fixed(kTextNoSpool, utf8) + Name(folder, utf8) +
           Fixed(" (" + FailureReason(cause) + ")", utf8) + "\n";
  }
  // Every error other than kErrorNoSpool ends here, and folder is then not used.
  return Fixed(kTextProgram, utf8) + Name(name, utf8) +
         Fixed(std::string(kTextSpoolCannotWrite) + FailureReason(cause) + ")", utf8) + "\n";
}

std::string CopyFailureLine(std::string_view name, bool readFailed, IoError e, bool utf8) {
  // Only a read error shows its number; for a failed write e is ignored.
  const std::string what = readFailed ? std::string(kTextReadError) + std::to_string(e) : std::string(kTextCannotWrite);
  return Fixed(kTextProgram, utf8) + Name(name, utf8) + ": " + Fixed(what, utf8) + "\n";
}

std::string OutOfMemoryLine(bool utf8) {
  return Fixed(std::string(kTextProgram) + std::string(kTextOutOfMemory), utf8) + "\n";
}

std::string RefusedOptionLine(std::string_view arg, bool utf8) {
  // The refused argument goes through Name like a file name, so in UTF-8 form an escape byte in it
  // appears as an arrow.
  return Fixed(std::string(kTextProgram) + std::string(kTextUnknownOption), utf8) +
         Name(arg, utf8) + Fixed(kTextSeeHelp, utf8) + "\n";
}

std::string HelpText(bool utf8) {
  // The line ends stay line ends: only the text between them is turned into glyphs.
  std::string text(kTextHelp);
  for (const std::string& line : KeyLines()) text += line + "\n";
  text += kTextHelpEnd;
  std::string out;
  std::string_view rest = text;
  // Fixed would turn a line end into a glyph in UTF-8 form, so each one is cut out and put back as
  // it was. The prefix is removed after the body has run, while end still marks the line just
  // copied. Since rest is a view into text, text must not change during the loop.
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    out += Fixed(rest.substr(0, end), utf8);
    out += '\n';
  }
  return out + Fixed(rest, utf8);
}

std::string NameForScreen(std::string_view name) {
  if (name == kStandardInputName) return std::string(kTextStandardInput);
  // This check lets the loop below advance by d.Length without testing it for zero, as
  // NameForTerminal has to.
  if (!IsUtf8(name)) return std::string(name);
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const TDecoded d = DecodeUtf8At(name, i);
    const std::uint8_t b = d.CodePoint < 32 || d.CodePoint == 127 ? static_cast<std::uint8_t>(d.CodePoint)
                                                                   : Cp852FromCodePoint(d.CodePoint);
    out.push_back(static_cast<char>(b == 0 ? '?' : b));
    i += d.Length;
  }
  return out;
}

std::string NameForTerminal(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const TDecoded d = DecodeUtf8At(name, i);
    // The range from 0x80 to 0x9F holds the C1 controls, which a terminal may obey even when they
    // arrive as valid UTF-8.
    const bool printable = d.Length > 0 && d.CodePoint >= 32 && d.CodePoint != 127 &&
                           !(d.CodePoint >= 0x80 && d.CodePoint < 0xA0);
    if (printable) {
      out.append(name.substr(i, d.Length));
      i += d.Length;
      continue;
    }
    // A byte that does not decode has length 0; stepping by 1 keeps the loop moving and shows that
    // byte alone.
    const std::size_t n = d.Length > 0 ? d.Length : 1;
    for (std::size_t k = 0; k < n; ++k) out.append(ByteGlyph(static_cast<std::uint8_t>(name[i + k])));
    i += n;
  }
  return out;
}
