// Profile files as the Windows profile functions read and write them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"
#include "runtime/Cp1252.h"
#include "runtime/TextLines.h"

namespace startscreen {
namespace posix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view TrimBlanksAndTabs(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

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
  // A line without "=" is no entry: it never matches a key.
  if (equals == std::string_view::npos) return {LineKind::Other, {}, {}};
  std::string_view value = TrimBlanksAndTabs(text.substr(equals + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return {LineKind::Entry, TrimBlanksAndTabs(text.substr(0, equals)), value};
}

// Where a section and a key are in a text: the first section of the name counts, and in it
// the first entry of the key.
struct Place {
  std::optional<LineSpan> section;  // the header of the section
  std::optional<LineSpan> entry;    // the entry of the key
  LineSpan lastFilled;              // the last line of the section that is not blank
  bool textEndsBlank = false;   // the last line of the text is blank
};

Place Locate(std::string_view text, std::string_view section, std::string_view key,
             bool stopAtEntry) {
  // Names are compared without the blanks and tabs around them, on either side.
  section = TrimBlanksAndTabs(section);
  key = TrimBlanksAndTabs(key);
  Place place;
  // Entries above the first section header belong to the section without a name.
  bool inSection = section.empty();
  std::size_t pos = 0;
  LineSpan line;
  while (NextLine(text, kProfileLineEnds, pos, line)) {
    const ParsedLine parsed = Parse(text.substr(line.begin, line.end - line.begin));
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
    if (parsed.kind == LineKind::Entry && !place.entry && EqualIgnoringCase(parsed.name, key)) {
      place.entry = line;
      if (stopAtEntry) break;
    }
  }
  return place;
}

}  // namespace

std::optional<std::string_view> ProfileText::Find(std::string_view section,
                                                  std::string_view key) const {
  const Place place = Locate(text_, section, key, true);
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
  if (place.entry) {
    // Only the value changes: the key keeps its letters and the blanks around it as the file
    // has them.
    const std::string_view line = text_.substr(place.entry->begin, place.entry->end - place.entry->begin);
    out.append(text_.substr(0, place.entry->begin)).append(line.substr(0, line.find('=') + 1));
    out.append(value).append(kLineEnd);
    out.append(text_.substr(place.entry->next));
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

int32_t LeadingProfileInteger(std::string_view value) {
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
  for (; i < value.size() && digit(value[i]) < base; ++i) number = number * base + digit(value[i]);
  if (negative) number = 0u - number;
  return static_cast<int32_t>(number);
}

namespace {

// A file that starts with the UTF-8 mark holds UTF-8 text: its names and values are compared
// and returned as Windows-1252, and written back as UTF-8 after the mark.
bool MarkedUtf8(std::string_view text) { return text.substr(0, kUtf8Mark.size()) == kUtf8Mark; }

// The entry's value as Windows-1252, or none.
std::optional<std::string> FindEntry(std::string_view text, const std::string& section,
                                     const std::string& key) {
  if (!MarkedUtf8(text)) {
    const std::optional<std::string_view> value = ProfileText(text).Find(section, key);
    if (!value) return std::nullopt;
    return std::string(*value);
  }
  const std::optional<std::string_view> value =
      ProfileText(text.substr(kUtf8Mark.size())).Find(Cp1252ToUtf8(section), Cp1252ToUtf8(key));
  if (!value) return std::nullopt;
  return Utf8ToCp1252(*value);
}

}  // namespace

}  // namespace posix

int32_t PosixSystem::GetPrivateProfileInt(const std::string& section, const std::string& key,
                                          int32_t defaultValue, const std::string& path) {
  int err = 0;
  const std::optional<std::string> text = posix::ReadWholeFile(*calls_, MapPath(path), err);
  if (!text) return defaultValue;
  const std::optional<std::string> value = posix::FindEntry(*text, section, key);
  // An entry with an empty value reads as a missing one.
  if (!value || value->empty()) return defaultValue;
  return posix::LeadingProfileInteger(*value);
}

uint32_t PosixSystem::GetPrivateProfileString(const std::string& section, const std::string& key,
                                              const std::string& defaultValue, std::string& out,
                                              uint32_t size, const std::string& path) {
  int err = 0;
  const std::optional<std::string> text = posix::ReadWholeFile(*calls_, MapPath(path), err);
  std::optional<std::string> value;
  if (text) value = posix::FindEntry(*text, section, key);
  if (!value) {
    std::string_view fallback(defaultValue);
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    value = std::string(fallback);
  }
  const std::size_t count = size == 0 ? 0 : std::min<std::size_t>(value->size(), size - 1);
  std::string copied(value->substr(0, count));  // `out` may be the default itself
  out = std::move(copied);
  return static_cast<uint32_t>(count);
}

bool PosixSystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  // A line break would split the entry and write lines of its own: such an entry is refused.
  for (const std::string* part : {&section, &key, &value})
    if (part->find_first_of("\r\n") != std::string::npos) return false;
  const std::string local = MapPath(path);
  int err = 0;
  std::optional<std::string> text = posix::ReadWholeFile(*calls_, local, err);
  if (!text) {
    // A missing file is created; a missing folder is not, and the write fails.
    if (err != ENOENT) return false;
    text.emplace();
  }
  std::string updated;
  if (posix::MarkedUtf8(*text)) {
    updated = std::string(posix::kUtf8Mark) +
              posix::ProfileText(std::string_view(*text).substr(posix::kUtf8Mark.size()))
                  .WithEntry(Cp1252ToUtf8(section), Cp1252ToUtf8(key),
                             Cp1252ToUtf8(value));
  } else {
    updated = posix::ProfileText(*text).WithEntry(section, key, value);
  }
  try {
    WriteReplacing(local, [&](int fd) { WriteAll(fd, updated.data(), updated.size(), local); });
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

}  // namespace startscreen
