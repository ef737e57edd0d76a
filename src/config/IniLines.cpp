#include "config/IniLines.h"

#include <cstring>

namespace startscreen {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The kind of a line that is neither a header nor an entry.
IniLineKind IgnoredKind(std::string_view text) {
  for (const char c : text) {
    if (IsBlank(c)) continue;
    return c == ';' ? IniLineKind::Comment : IniLineKind::Other;
  }
  return IniLineKind::Blank;
}

}  // namespace

IniLineReader::IniLineReader(std::string_view text)
    : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {}

const char* IniLineReader::Find(Search& search, const char* from) const {
  // A position found earlier still holds while it lies ahead: nothing stood between.
  if (search.at == nullptr || search.at < from) {
    const void* found = std::memchr(from, search.c, static_cast<std::size_t>(end_ - from));
    search.at = found != nullptr ? static_cast<const char*>(found) : end_;
  }
  return search.at;
}

bool IniLineReader::Next(IniLine& line) {
  if (pos_ >= end_) return false;
  const char* const p = pos_;
  const char* const cr = Find(cr_, p);
  const char* const lf = Find(lf_, p);
  const char* stop = cr < lf ? cr : lf;
  const std::size_t endLength = stop == end_ ? 0 : (stop == cr && lf == cr + 1) ? 2 : 1;

  line.number = ++number_;
  line.offset = static_cast<std::size_t>(p - begin_);
  line.text = std::string_view(p, static_cast<std::size_t>(stop - p));
  line.end = std::string_view(stop, endLength);
  line.name = {};
  line.value = {};
  pos_ = stop + endLength;

  const char* const open = Find(open_, p);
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
  const char* const equals = Find(equals_, p);
  if (equals < stop) {
    line.kind = IniLineKind::Entry;
    line.name = std::string_view(p, static_cast<std::size_t>(equals - p));
    line.value = std::string_view(equals + 1, static_cast<std::size_t>(stop - equals - 1));
    return true;
  }
  line.kind = IgnoredKind(line.text);
  return true;
}

}  // namespace startscreen
