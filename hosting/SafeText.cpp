#include "hosting/SafeText.h"

#include "runtime/Cp1252.h"

namespace startscreen::host {

bool IsUnsafeCharacter(char32_t c) {
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  if (c >= 0x7F && c <= 0x9F) return true;     // DEL and the C1 controls
  if (c >= 0xFDD0 && c <= 0xFDEF) return true;  // the non-characters of Arabic Presentation Forms-A
  return (c & 0xFFFE) == 0xFFFE;                // U+FFFE, U+FFFF, U+1FFFE, ... U+10FFFF
}

TextStep NextTextStep(std::string_view utf8, std::size_t i) {
  const Utf8Step step = DecodeUtf8(utf8, i);
  TextStep t;
  if (!step.valid) return t;  // one byte at a time, each its own U+FFFD
  t.c = step.c;
  t.length = step.length;
  t.kind = IsUnsafeCharacter(step.c) ? TextStep::Kind::Unsafe : TextStep::Kind::Plain;
  return t;
}

}  // namespace startscreen::host
