#pragma once
// The characters a text may carry as they are into a file that other programs read (the trace,
// the JSON report, the HTML page, the SVG picture): well-formed UTF-8 without control
// characters other than tab, line feed and carriage return, without DEL, C1 controls and
// non-characters (U+FDD0 to U+FDEF and the last two code points of every plane). The JSON
// writer escapes every other character, the XML and HTML writers replace it by U+FFFD; a byte
// that is not part of well-formed UTF-8 becomes U+FFFD in all of them.
#include <cstddef>
#include <string>
#include <string_view>

namespace startscreen::host {

struct TextStep {
  enum class Kind {
    Plain,   // a character that may stand as it is
    Unsafe,  // a well-formed character that may not
    Broken,  // bytes that are not well-formed UTF-8
  };
  Kind kind = Kind::Broken;
  char32_t c = 0;          // the character, unless broken
  std::size_t length = 1;  // its bytes; one for a broken byte
};

// The character that starts at `utf8[i]`, with its kind.
TextStep NextTextStep(std::string_view utf8, std::size_t i);

// True for a character that may not stand as it is.
bool IsUnsafeCharacter(char32_t c);

// U+FFFD, the stand-in for what may not stand as it is.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Appends `utf8` to `out` by the rule above, for one writer: each byte that `escape(out, byte)`
// writes itself (it says so with true) as it wrote it; every other character that may stand as
// it is as it is, one that may not as `unsafe(out, c)` writes it, and a broken byte as U+FFFD.
template <class Escape, class Unsafe>
void AppendSafeText(std::string& out, std::string_view utf8, Escape escape, Unsafe unsafe) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (escape(out, utf8[i])) continue;
    const TextStep step = NextTextStep(utf8, i);
    if (step.kind == TextStep::Kind::Plain) out.append(utf8.substr(i, step.length));
    else if (step.kind == TextStep::Kind::Unsafe) unsafe(out, step.c);
    else out += kReplacementCharacter;
    i += step.length - 1;
  }
}

}  // namespace startscreen::host
