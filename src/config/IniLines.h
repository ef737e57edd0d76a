#pragma once
// The lines of an INI file as the in-memory document reads them. The document's load and
// anything else that reads a project's INI files the way a start does (the host's `check`)
// go through this one reader.
//
// A line ends at CR LF, at CR or at LF, as the profile functions read the same files; the
// last line needs no end. Each line is classified by what it holds, in this order:
//  1. A line holding "[" and, after it, "]" is a section header, named by the text between
//     the first "[" and the first "]" after it; the rest of the line is ignored. A line whose
//     only "]" stands before its first "[" is a broken header: a load of the document stops
//     there. A "[" without any "]" makes the line one of the ignored kinds below.
//  2. Otherwise a line holding "=" is an entry: the key is all text before the first "=", the
//     value all text after it. Nothing is trimmed, so ";Key=1" is an entry of the key ";Key".
//  3. Every other line is ignored by the document: a blank line (nothing but blanks and tabs),
//     a comment (";" the first character after any blanks and tabs), or another line.
//
// Usage:
//   ReadIniLines(bytes, [&](const IniLine& line) {
//     if (line.kind == IniLineKind::Entry) Use(line.number, line.name, line.value);
//     return true;  // false stops the reading
//   });
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/TextLines.h"

namespace startscreen {

enum class IniLineKind { Section, Entry, Comment, Blank, Other, BrokenHeader };

// One classified line; every text is a view into the text being read.
struct IniLine {
  IniLineKind kind = IniLineKind::Other;
  int32_t number = 0;      // 1 for the first line
  std::size_t offset = 0;  // of the line's first byte in the text
  std::string_view text;   // the line without its end
  std::string_view end;    // "\r\n", "\r" or "\n"; empty for a last line that has none
  std::string_view name;   // a header's section name, an entry's key; empty otherwise
  std::string_view value;  // an entry's value; empty otherwise
};

// Reads the lines of a text one after the other, in one pass over its bytes that finds each
// line's end, its first "[" and its first "=" together.
class IniLineReader final {
 public:
  explicit IniLineReader(std::string_view text);

  // The next line; false after the last one.
  inline bool Next(IniLine& line);

 private:
  // The kind of a line that is neither a header nor an entry.
  static IniLineKind IgnoredKind(std::string_view text);

  const char* begin_;
  const char* pos_;
  const char* end_;
  int32_t number_ = 0;
};

// The reader runs once for every line of every load: it is defined here, so that the line
// it fills can stay in registers.
bool IniLineReader::Next(IniLine& line) {
  if (pos_ >= end_) return false;
  const char* const p = pos_;
  const char *stop, *open, *equals;
  line_marks::Scan(p, end_, stop, open, equals);
  const std::size_t endLength = stop == end_ ? 0 : (*stop == '\r' && end_ - stop >= 2 && stop[1] == '\n') ? 2 : 1;

  line.number = ++number_;
  line.offset = static_cast<std::size_t>(p - begin_);
  line.text = std::string_view(p, static_cast<std::size_t>(stop - p));
  line.end = std::string_view(stop, endLength);
  line.name = {};
  line.value = {};
  pos_ = stop + endLength;

  if (open < stop) {
    const char* const name = open + 1;
    const void* close = std::memchr(name, ']', static_cast<std::size_t>(stop - name));
    if (close != nullptr) {
      line.kind = IniLineKind::Section;
      line.name = std::string_view(name, static_cast<std::size_t>(static_cast<const char*>(close) - name));
    } else if (std::memchr(p, ']', static_cast<std::size_t>(open - p)) != nullptr) {
      line.kind = IniLineKind::BrokenHeader;
    } else {
      line.kind = IgnoredKind(line.text);
    }
    return true;
  }
  if (equals < stop) {
    line.kind = IniLineKind::Entry;
    line.name = std::string_view(p, static_cast<std::size_t>(equals - p));
    line.value = std::string_view(equals + 1, static_cast<std::size_t>(stop - equals - 1));
    return true;
  }
  line.kind = IgnoredKind(line.text);
  return true;
}

// Hands each line of `text` in order to `visit`, a callable taking `const IniLine&` and
// returning false to stop; returns false when `visit` stopped it.
template <class Visit>
bool ReadIniLines(std::string_view text, Visit&& visit) {
  IniLineReader reader(text);
  IniLine line;
  while (reader.Next(line)) {
    if (!visit(static_cast<const IniLine&>(line))) return false;
  }
  return true;
}

}  // namespace startscreen
