// Profile files as the Windows profile functions read and write them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"

namespace startscreen {
namespace posix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct Line {
  std::size_t begin = 0;  // first byte
  std::size_t end = 0;    // one past the last byte before the line end
  std::size_t next = 0;   // first byte of the next line
};

// The line at `pos`; false at the end of the text. A line ends in CR LF, LF or CR.
bool NextLine(std::string_view text, std::size_t& pos, Line& line) {
  if (pos >= text.size()) return false;
  line.begin = pos;
  std::size_t i = text.find_first_of("\r\n", pos);
  if (i == std::string_view::npos) i = text.size();
  line.end = i;
  if (i < text.size()) i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
  line.next = pos = i;
  return true;
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

enum class LineKind { Blank, Comment, Section, Entry, Other };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // value of an entry
};

ParsedLine Parse(std::string_view content) {
  const std::string_view text = TrimBlanksAndTabs(content);
  if (text.empty()) return {LineKind::Blank, {}, {}};
  if (text.front() == ';') return {LineKind::Comment, {}, {}};
  if (text.front() == '[') {
    // The name ends at the first "]"; a "[" line without one is no section header.
    const std::size_t close = text.find(']');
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
  std::optional<Line> section;      // the header of the section
  std::optional<Line> entry;        // the entry of the key
  Line lastFilled;                  // the last line of the section that is not blank
  bool textEndsBlank = false;       // the last line of the text is blank
};

Place Locate(std::string_view text, std::string_view section, std::string_view key,
             bool stopAtEntry) {
  Place place;
  bool inSection = false;
  std::size_t pos = 0;
  Line line;
  while (NextLine(text, pos, line)) {
    const ParsedLine parsed = Parse(text.substr(line.begin, line.end - line.begin));
    place.textEndsBlank = parsed.kind == LineKind::Blank;
    if (parsed.kind == LineKind::Section) {
      if (inSection) {
        if (stopAtEntry) break;
        inSection = false;
        continue;
      }
      if (!place.section && SameProfileName(parsed.name, section)) {
        place.section = line;
        place.lastFilled = line;
        inSection = true;
      }
      continue;
    }
    if (!inSection) continue;
    if (parsed.kind != LineKind::Blank) place.lastFilled = line;
    if (parsed.kind == LineKind::Entry && !place.entry && SameProfileName(parsed.name, key)) {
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
    // The entry's line is written anew, with the key as the caller gives it.
    out.append(text_.substr(0, place.entry->begin)).append(entry);
    out.append(text_.substr(place.entry->next));
  } else if (place.section) {
    // A new key goes after the last line of its section that is not blank.
    const Line& after = place.lastFilled;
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
  // The number is taken modulo 2^32, as a 32-bit accumulator takes it.
  uint32_t number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    number = number * 10u + static_cast<uint32_t>(value[i] - '0');
  if (negative) number = 0u - number;
  return static_cast<int32_t>(number);
}

}  // namespace posix

int32_t PosixSystem::GetPrivateProfileInt(const std::string& section, const std::string& key,
                                          int32_t defaultValue, const std::string& path) {
  int err = 0;
  const std::optional<std::string> text = posix::ReadWholeFile(MapPath(path), err);
  if (!text) return defaultValue;
  const std::optional<std::string_view> value = posix::ProfileText(*text).Find(section, key);
  // An entry with an empty value reads as a missing one.
  if (!value || value->empty()) return defaultValue;
  return posix::LeadingProfileInteger(*value);
}

uint32_t PosixSystem::GetPrivateProfileString(const std::string& section, const std::string& key,
                                              const std::string& defaultValue, std::string& out,
                                              uint32_t size, const std::string& path) {
  int err = 0;
  const std::optional<std::string> text = posix::ReadWholeFile(MapPath(path), err);
  std::optional<std::string_view> value;
  if (text) value = posix::ProfileText(*text).Find(section, key);
  if (!value) {
    std::string_view fallback(defaultValue);
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    value = fallback;
  }
  const std::size_t count = size == 0 ? 0 : std::min<std::size_t>(value->size(), size - 1);
  out.assign(value->substr(0, count));
  return static_cast<uint32_t>(count);
}

bool PosixSystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  // A line break would split the entry and write lines of its own: such an entry is refused.
  for (const std::string* part : {&section, &key, &value})
    if (part->find_first_of("\r\n") != std::string::npos) return false;
  const std::string local = MapPath(path);
  int err = 0;
  std::optional<std::string> text = posix::ReadWholeFile(local, err);
  if (!text) {
    // A missing file is created; a missing folder is not, and the write fails.
    if (err != ENOENT) return false;
    text.emplace();
  }
  const std::string updated = posix::ProfileText(*text).WithEntry(section, key, value);
  try {
    WriteReplacing(local, [&](int fd) { WriteAll(fd, updated.data(), updated.size(), local); });
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

}  // namespace startscreen
