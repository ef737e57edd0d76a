// Profile text as the Windows profile functions read it, and the one editor of its entries.
#include "common/ProfileText.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/Cp1252.h"
#include "runtime/TextLines.h"

namespace startscreen::profile {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A ";" line is no comment to the profile functions: ";Key=1" is the key ";Key", which no
// one asks for unless they mean it.
enum class LineKind { Blank, Section, Entry, Other };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // value of an entry
};

ParsedLine Parse(std::string_view content) {
  const std::string_view text = TrimBlanksAndTabs(content);
  if (text.empty()) return {LineKind::Blank, {}, {}};
  if (text.front() == '[') {
    // The name ends at the last "]", so "[Pro]ject]" is the section "Pro]ject"; a "[" line
    // without one is no section header.
    const std::size_t close = text.find_last_of(']');
    if (close != std::string_view::npos)
      return {LineKind::Section, TrimBlanksAndTabs(text.substr(1, close - 1)), {}};
  }
  const std::size_t equals = text.find('=');
  // A line without "=" is no entry: it never matches a key when the file is read. The
  // system's writer takes it for the key without a value, and writes the value there.
  if (equals == std::string_view::npos) return {LineKind::Other, text, {}};
  return {LineKind::Entry, TrimBlanksAndTabs(text.substr(0, equals)), ProfileValue(text.substr(equals + 1))};
}

// True unless the line is plainly no section header: its first character that is no blank
// or tab is "[".
bool MayBeHeader(std::string_view text, const LineSpan& line) {
  for (std::size_t i = line.begin; i < line.end; ++i)
    if (!IsBlankOrTab(text[i])) return text[i] == '[';
  return false;
}

// False when the line is plainly no entry of a key of `length` characters: it has no "=", or
// the name before it (`equals`, the first "=" of the line in `text`), without blanks and
// tabs, is of another length.
bool MayBeKey(std::string_view text, const LineSpan& line, std::size_t equals, std::size_t length) {
  if (equals == std::string_view::npos) return false;
  // Most names begin the line and end at the "=": their length is the distance to it.
  const std::size_t before = equals - line.begin;
  if (before == length && before > 0 && !IsBlankOrTab(text[line.begin]) && !IsBlankOrTab(text[equals - 1])) return true;
  if (before < length) return false;
  return TrimBlanksAndTabs(text.substr(line.begin, before)).size() == length;
}

// Where a section and a key are in a text: the first section of the name counts, and in it
// the first entry of the key.
struct Place {
  std::optional<LineSpan> section;  // the header of the section
  std::optional<LineSpan> entry;    // the entry of the key
  std::optional<LineSpan> written;  // the line a write of the key changes: its entry or bare key
  bool writtenBare = false;     // that line is the bare key, without "="
  LineSpan lastFilled;              // the last line of the section that is not blank
  bool textEndsBlank = false;   // the last line of the text is blank
  std::size_t scanned = 0;          // the bytes read to find it
};

Place Locate(std::string_view text, std::string_view section, std::string_view key,
             bool stopAtEntry) {
  // Names are compared without the blanks and tabs around them, on either side.
  section = TrimBlanksAndTabs(section);
  key = TrimBlanksAndTabs(key);
  Place place;
  // Entries above the first section header belong to the section without a name.
  bool inSection = section.empty();
  // Each line with its first "=", from the marks of 64 bytes at a time: a line costs a few bit
  // operations rather than a pass over its bytes, which matters for the long files a read
  // goes through.
  MarkedLineCursor<true> lines(text, kProfileLineEnds);
  LineSpan line;
  std::size_t equals = 0;
  while (lines.Next(line, equals)) {
    // A read looks outside the section for headers only, and inside it passes over the lines
    // that are no header and whose name cannot be the key by its length.
    if (stopAtEntry && !MayBeHeader(text, line) && (!inSection || !MayBeKey(text, line, equals, key.size())))
      continue;
    const std::string_view content = text.substr(line.begin, line.end - line.begin);
    const ParsedLine parsed = Parse(content);
    place.textEndsBlank = parsed.kind == LineKind::Blank;
    if (parsed.kind == LineKind::Section) {
      if (inSection) {
        if (stopAtEntry) break;
        inSection = false;
        continue;
      }
      if (!place.section && EqualIgnoringCase(parsed.name, section)) {
        place.section = line;
        place.lastFilled = line;
        inSection = true;
      }
      continue;
    }
    if (!inSection) continue;
    if (parsed.kind != LineKind::Blank) place.lastFilled = line;
    if (parsed.kind != LineKind::Blank && !place.written && EqualIgnoringCase(parsed.name, key)) {
      place.written = line;
      place.writtenBare = parsed.kind == LineKind::Other;
    }
    if (parsed.kind == LineKind::Entry && !place.entry && EqualIgnoringCase(parsed.name, key)) {
      place.entry = line;
      if (stopAtEntry) break;
    }
  }
  place.scanned = lines.position();
  return place;
}

}  // namespace

ProfileInteger LeadingInteger(std::string_view value) {
  ProfileInteger n;
  std::size_t i = 0;
  const bool negative = i < value.size() && value[i] == '-';
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
  // "0x", "0o" and "0b" (in small letters only) choose hexadecimal, octal and binary digits;
  // a plain leading 0 does not, so "010" is ten and "0X1F" is 0.
  uint32_t base = 10;
  if (i + 1 < value.size() && value[i] == '0') {
    const char prefix = value[i + 1];
    if (prefix == 'x') base = 16;
    if (prefix == 'o') base = 8;
    if (prefix == 'b') base = 2;
    if (base != 10) i += 2;
  }
  const auto digit = [](char c) -> uint32_t {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    return 99;
  };
  // The number is taken modulo 2^32, as a 32-bit accumulator takes it.
  uint32_t number = 0;
  for (; i < value.size() && digit(value[i]) < base; ++i, ++n.digits) number = number * base + digit(value[i]);
  if (negative) number = 0u - number;
  n.value = static_cast<int32_t>(number);
  n.end = i;
  return n;
}

std::optional<std::string_view> ProfileText::Find(std::string_view section, std::string_view key,
                                                  std::size_t* scanned) const {
  const Place place = Locate(text_, section, key, true);
  if (scanned != nullptr) *scanned = place.scanned;
  if (!place.entry) return std::nullopt;
  return Parse(text_.substr(place.entry->begin, place.entry->end - place.entry->begin)).value;
}

std::string ProfileText::WithEntry(std::string_view section, std::string_view key,
                                   std::string_view value) const {
  const Place place = Locate(text_, section, key, false);
  std::string entry;
  entry.reserve(key.size() + value.size() + 3);
  entry.append(key).append("=").append(value).append(kLineEnd);

  std::string out;
  out.reserve(text_.size() + entry.size() + section.size() + 8);
  if (place.written) {
    // Only the value changes: the key keeps its letters and the blanks around it as the file
    // has them.
    const LineSpan& at = *place.written;
    const std::string_view line = text_.substr(at.begin, at.end - at.begin);
    out.append(text_.substr(0, at.begin));
    if (place.writtenBare) out.append(line).append("=");
    else out.append(line.substr(0, line.find('=') + 1));
    out.append(value).append(kLineEnd);
    out.append(text_.substr(at.next));
  } else if (place.section) {
    // A new key goes after the last line of its section that is not blank.
    const LineSpan& after = place.lastFilled;
    out.append(text_.substr(0, after.next));
    if (after.next == after.end) out.append(kLineEnd);
    out.append(entry).append(text_.substr(after.next));
  } else {
    // A new section goes at the end of the text, after a blank line unless it ends in one.
    out.append(text_);
    if (!text_.empty()) {
      if (text_.back() != '\r' && text_.back() != '\n') out.append(kLineEnd);
      if (!place.textEndsBlank) out.append(kLineEnd);
    }
    out.append("[").append(section).append("]").append(kLineEnd).append(entry);
  }
  return out;
}

namespace {

// A file that starts with the UTF-8 mark holds UTF-8 text: its names and values are compared
// and returned as Windows-1252, and written back as UTF-8 after the mark.
bool MarkedUtf8(std::string_view text) { return text.substr(0, kUtf8Mark.size()) == kUtf8Mark; }

}  // namespace

namespace {

// The pair of names by which the index keeps an entry, upper-cased into `out`.
const std::string& IndexName(std::string_view section, std::string_view key, std::string& out) {
  const unsigned char* const upper = UpperCaseTable();
  out.resize(key.size() + 1 + section.size());
  char* p = out.data();
  for (const char c : key) *p++ = static_cast<char>(upper[static_cast<unsigned char>(c)]);
  *p++ = '=';
  for (const char c : section) *p++ = static_cast<char>(upper[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace

ProfileIndex::ProfileIndex(std::string fileText) : text_(std::move(fileText)) {
  utf8_ = MarkedUtf8(text_);
  const std::string_view text = std::string_view(text_).substr(utf8_ ? kUtf8Mark.size() : 0);
  // As Locate reads: the lines above the first header are the section without a name, a
  // section counts at its first header only, and in it the first entry of each key. A
  // header without a name starts no section that can be asked for.
  std::unordered_set<std::string> seen;
  std::string_view section;
  bool counts = true;
  std::string name;
  LineCursor lines(text, kProfileLineEnds);
  LineSpan line;
  while (lines.Next(line)) {
    const ParsedLine parsed = Parse(text.substr(line.begin, line.end - line.begin));
    if (parsed.kind == LineKind::Section) {
      section = parsed.name;
      counts = !section.empty() && seen.insert(UpperCase(section)).second;
    } else if (parsed.kind == LineKind::Entry && counts) {
      values_.emplace(IndexName(section, parsed.name, name), parsed.value);
    }
  }
}

std::optional<std::string> ProfileIndex::Find(std::string_view section,
                                              std::string_view key) const {
  std::string sectionUtf8, keyUtf8;
  if (utf8_) {
    sectionUtf8 = Cp1252ToUtf8(section);
    keyUtf8 = Cp1252ToUtf8(key);
    section = sectionUtf8;
    key = keyUtf8;
  }
  section = TrimBlanksAndTabs(section);
  key = TrimBlanksAndTabs(key);
  // No key of a file holds "=": such a name is found nowhere.
  if (key.find('=') != std::string_view::npos) return std::nullopt;
  const auto found = values_.find(IndexName(section, key, name_));
  if (found == values_.end()) return std::nullopt;
  if (utf8_) return Utf8ToCp1252(found->second);
  return std::string(found->second);
}

std::optional<std::string> FindEntry(std::string_view text, const std::string& section,
                                     const std::string& key, std::size_t* scanned) {
  if (!MarkedUtf8(text)) {
    const std::optional<std::string_view> value = ProfileText(text).Find(section, key, scanned);
    if (!value) return std::nullopt;
    return std::string(*value);
  }
  const std::optional<std::string_view> value =
      ProfileText(text.substr(kUtf8Mark.size())).Find(Cp1252ToUtf8(section), Cp1252ToUtf8(key), scanned);
  if (!value) return std::nullopt;
  return Utf8ToCp1252(*value);
}

std::optional<std::string> WriteEntry(std::string_view text, const std::string& section,
                                      const std::string& key, const std::string& value) {
  for (const std::string* part : {&section, &key, &value})
    if (part->find_first_of("\r\n") != std::string::npos) return std::nullopt;
  if (!MarkedUtf8(text)) return ProfileText(text).WithEntry(section, key, value);
  return std::string(kUtf8Mark) +
         ProfileText(text.substr(kUtf8Mark.size()))
             .WithEntry(Cp1252ToUtf8(section), Cp1252ToUtf8(key), Cp1252ToUtf8(value));
}

std::optional<std::string> WriteEntries(
    std::string_view text, const std::string& section,
    const std::vector<std::pair<std::string, std::string>>& entries) {
  std::optional<std::string> updated{std::string(text)};
  for (const auto& [key, value] : entries) {
    updated = WriteEntry(*updated, section, key, value);
    if (!updated) return std::nullopt;
  }
  return updated;
}

}  // namespace startscreen::profile
