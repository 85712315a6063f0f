// The help screen's lines.
#include "lister/helptext.h"

#include <array>

namespace {

// The size is part of the type: a line added without raising 24 does not compile, and a line
// removed without lowering it leaves an empty one at the end. A hex escape takes in every hex
// digit that follows, so a literal is split where the next letter is one, as in "k\xA2"
// "dol\xA0s", where \xA2d would not fit a char. DrawHelp pads or cuts each line by bytes, which
// works because a code page 852 character is one byte.
constexpr std::array<std::string_view, 24> kHelpLines = {
    " Morvelin  -  a billenty\xFBk",
    "",
    " Lapoz\xA0s",
    "   PgDn  Sz\xA2k\x94z  Enter  f  Ctrl+F  \x1A     k\x94vetkez\x8B lap",
    "   PgUp  Backspace  b  Ctrl+B  \x1B         el\x8Bz\x8B lap",
    "   \x19  j  Ctrl+N       egy sorral lejjebb (a lap v\x82g\x82n: k\x94vetkez\x8B lap)",
    "   \x18  k  Ctrl+P       egy sorral feljebb (a lap elej\x82n: el\x8Bz\x8B lap)",
    "   \x1A  \x1B  (-S mellett)  oldalra f\x82l k\x82perny\x8Bnyit",
    "   Home  g  <         els\x8B lap",
    "   End  G  >          utols\xA2 lap",
    "   sz\xA0m, majd Enter vagy g                a megadott sz\xA0m\xA3 lap",
    " Keres\x82s",
    "   /sz\x94veg Enter      el\x8Bre          ?sz\x94veg Enter      visszafel\x82",
    "   n                  \xA3jra, ugyanarra     N             \xA3jra, a m\xA0sik ir\xA0nyba",
    "   Kisbet\xFBs sz\x94vegn\x82l a kis- \x82s nagybet\xFB (\x82kezetes is) egynek sz\xA0m\xA1t.",
    " F\xA0jlok",
    "   :n  :p             k\x94vetkez\x8B / el\x8Bz\x8B f\xA0jl",
    "   =  Ctrl+G          f\xA0jln\x82v, lap, b\xA0jt \x82s m\x82ret",
    "   e                  k\xA2" "dol\xA0s: 852 / UTF-8",
    "   R                  \xA3jraolvas\xA0s       F     a n\x94vekv\x8B f\xA0jl k\x94vet\x82se",
    " Egy\x82" "b",
    "   h  H  F1           ez a s\xA3g\xA2",
    "   q  Q  Esc  F10     kil\x82p\x82s",
    "   q  Esc  Ctrl+C     a sz\xA0mol\xA0s, keres\x82s, k\x94vet\x82s megszak\xA1t\xA0sa",
};

}  // namespace

// HelpLines returns the lines of the table above.
std::span<const std::string_view> HelpLines() { return kHelpLines; }
