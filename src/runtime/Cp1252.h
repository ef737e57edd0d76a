#pragma once
// Windows-1252, the 8-bit text of the files and of the core: its characters, UTF-8 both
// ways, upper-casing, and the folding of letters by which names are found without regard to
// their case. None of it depends on the C locale.
#include <cstddef>
#include <string>
#include <string_view>

namespace startscreen {

// The character of a byte, by the full Windows-1252 table (the five undefined bytes 0x81,
// 0x8D, 0x8F, 0x90, 0x9D stand for U+0081 and so on).
char32_t Cp1252Char(unsigned char byte);
// The byte of a character, or '?' when Windows-1252 has none for it.
char Cp1252Byte(char32_t c);

// One step through UTF-8 text: the sequence that starts at `text[i]`. A well-formed one gives
// its character and length; a broken one (an overlong form, a surrogate, a value past
// U+10FFFF, a lead byte without its continuation) is not `valid`, and its length takes the
// lead byte and the continuation bytes that fit, at least one byte.
struct Utf8Step {
  char32_t c = 0;
  std::size_t length = 1;
  bool valid = false;
};
Utf8Step DecodeUtf8(std::string_view text, std::size_t i);
// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);
// Appends the UTF-8 form of a character (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t c);

// Windows-1252 text to UTF-8 and back. Characters without a Windows-1252 form, and each
// malformed UTF-8 sequence, become "?".
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

// The platform's locale-aware upper-casing of Windows-1252 text ("ä" becomes "Ä", "ÿ"
// becomes "Ÿ"; "ß" and "µ" stay as they are).
std::string UpperCase(std::string_view text);
// The same as a table of the 256 bytes, for callers that go through names byte by byte.
const unsigned char* UpperCaseTable();
// True when two Windows-1252 texts are equal once both are upper-cased.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The form of a character by which file names are compared without regard to case: a letter
// of Windows-1252 upper-cased as above, every other character as it is.
char32_t FoldCase(char32_t c);
// The form of a file name by which names are compared without regard to letter case: ASCII
// and the Latin letters of Windows-1252 folded, the name read as UTF-8 where it is
// well-formed, else as Windows-1252, so a name on disk matches the name the control asks for.
std::u32string FoldedName(std::string_view name);
// True when two file names have the same folded form.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace startscreen
