#include "runtime/TextLines.h"

#include <cstring>

namespace startscreen {

namespace {

// The first line end at or after `from`, or the end of the text.
std::size_t FindLineEnd(std::string_view text, LineEnds rule, std::size_t from) {
  if (rule == LineEnds::kAnyEnd) {
    const std::size_t found = text.find_first_of("\r\n", from);
    return found == std::string_view::npos ? text.size() : found;
  }
  const void* found = std::memchr(text.data() + from, '\r', text.size() - from);
  return found == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

}  // namespace

bool NextLine(std::string_view text, LineEnds rule, std::size_t& pos, LineSpan& line) {
  if (pos >= text.size()) return false;
  line.begin = pos;
  std::size_t i = FindLineEnd(text, rule, pos);
  line.end = i;
  if (i < text.size()) i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
  line.next = pos = i;
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  LineSpan line;
  while (NextLine(content, rule, pos, line)) lines.push_back(content.substr(line.begin, line.end - line.begin));
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace startscreen
