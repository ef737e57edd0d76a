/*
 * Sets a reader to the start of a text and sorts lines that are neither header nor entry.
 */
#include "config/IniLines.h"

namespace startscreen {

// The pointers borrow the caller's bytes, which must outlive the reader and its lines.
IniLineReader::IniLineReader(std::string_view text)
    : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {}

IniLineKind IniLineReader::IgnoredKind(std::string_view text) {
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    return c == ';' ? IniLineKind::Comment : IniLineKind::Other;
  }
  return IniLineKind::Blank;
}

}  // namespace startscreen
