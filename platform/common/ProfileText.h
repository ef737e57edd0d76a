#pragma once
// The text of a profile file, read and edited as the Windows profile functions read it: the
// one editor behind the profile write of every platform, so that an entry is written the same
// way everywhere and the file is then replaced as a whole, never rewritten in place.
// Names and values are Windows-1252; a file that starts with the UTF-8 mark holds UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace startscreen::profile {

// Blanks and tabs, which the profile functions drop around section names, keys and values.
inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// `text` without the blanks and tabs at either end. One loop from each end: a search for
// either of two characters would ask the library once per byte.
inline std::string_view TrimBlanksAndTabs(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlankOrTab(text[first])) ++first;
  while (last > first && IsBlankOrTab(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// A value as the profile functions give it: the blanks and tabs around it and one pair of
// matching quotes (double or single) dropped.
inline std::string_view ProfileValue(std::string_view written) {
  std::string_view value = TrimBlanksAndTabs(written);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// The leading integer of a profile value as the profile functions read it: an optional "-" or
// "+", then decimal digits, or after "0x", "0o" or "0b" (small letters only) hexadecimal,
// octal or binary digits, taken modulo 2^32 ("010" is ten, "0X1F" is 0, "12abc" is 12).
// `end` is where the number stops and `digits` how many digits it has, so that a reader can
// tell a value that is a number as a whole from one that only starts with one.
struct ProfileInteger {
  int32_t value = 0;
  std::size_t end = 0;
  std::size_t digits = 0;
};
ProfileInteger LeadingInteger(std::string_view value);

// Profile text line by line. Lines end in CR LF, LF or CR (kProfileLineEnds). Names are
// compared without regard to letter case (EqualIgnoringCase, runtime/Cp1252.h).
class ProfileText final {
 public:
  explicit ProfileText(std::string_view text) : text_(text) {}

  // The entry's value with blanks and tabs around it and a pair of matching quotes dropped;
  // none when the section or the key is missing. `scanned`, when given, gets how many bytes
  // from the start the search read: up to the entry, the end of the section or the text.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key,
                                       std::size_t* scanned = nullptr) const;

  // The whole text with the entry set to `value`: the section and the key are added as
  // needed, every other line is kept byte for byte, written lines end in CR LF.
  std::string WithEntry(std::string_view section, std::string_view key,
                        std::string_view value) const;

 private:
  std::string_view text_;
};

// Every entry of a whole file's text by its section and key, for reading one file many times:
// each Find gives what FindEntry of the text gives. It holds the text itself.
class ProfileIndex final {
 public:
  explicit ProfileIndex(std::string fileText);
  ProfileIndex(const ProfileIndex&) = delete;
  ProfileIndex& operator=(const ProfileIndex&) = delete;

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool utf8_ = false;  // the text starts with the UTF-8 mark
  // The value of each entry that counts, by its upper-cased key, "=" and its upper-cased
  // section; a key holds no "=", so the pair is told apart from any other.
  std::unordered_map<std::string, std::string_view> values_;
  mutable std::string name_;  // room for the pair asked for
};

// The value of an entry of a whole file's text, as Windows-1252; none when it is missing.
// `scanned`, when given, gets how many bytes of the text the search read.
std::optional<std::string> FindEntry(std::string_view fileText, const std::string& section,
                                     const std::string& key, std::size_t* scanned = nullptr);

// The whole file's text with the entry written; none when the entry is refused: a line break
// in the section, the key or the value would split it into lines of their own.
std::optional<std::string> WriteEntry(std::string_view fileText, const std::string& section,
                                      const std::string& key, const std::string& value);
// The same for several entries of one section, key and value each, written in order; none
// when any of them is refused.
std::optional<std::string> WriteEntries(
    std::string_view fileText, const std::string& section,
    const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace startscreen::profile
