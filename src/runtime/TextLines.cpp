#include "runtime/TextLines.h"

#include <cstring>

namespace startscreen {

namespace {

// The first line end at or after `p`, or `end`.
const char* FindLineEnd(const char* p, const char* end, LineEnds rule) {
  const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
  const char* stop = cr == nullptr ? end : static_cast<const char*>(cr);
  if (rule == LineEnds::kAnyEnd) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    if (lf != nullptr) stop = static_cast<const char*>(lf);
  }
  return stop;
}

// The first byte after the line end at `stop`.
const char* AfterLineEnd(const char* stop, const char* end) {
  if (stop == end) return end;
  return stop + (*stop == '\r' && end - stop >= 2 && stop[1] == '\n' ? 2 : 1);
}

}  // namespace

bool NextLine(std::string_view text, LineEnds rule, std::size_t& pos, LineSpan& line) {
  if (pos >= text.size()) return false;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* const stop = FindLineEnd(begin + pos, end, rule);
  line.begin = pos;
  line.end = static_cast<std::size_t>(stop - begin);
  line.next = pos = static_cast<std::size_t>(AfterLineEnd(stop, end) - begin);
  return true;
}

namespace {
template <LineEnds rule>
std::vector<std::string_view> SplitBy(std::string_view content) {
  std::vector<std::string_view> lines;
  const char* p = content.data();
  const char* const end = p + content.size();
  while (p < end) {
    const char* const stop = FindLineEnd(p, end, rule);
    lines.emplace_back(p, static_cast<std::size_t>(stop - p));
    if (stop == end) break;
    p = stop + 1;
    if (*stop == '\r' && p < end && *p == '\n') ++p;
  }
  return lines;
}
}  // namespace

std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule) {
  return rule == LineEnds::kLineInput ? SplitBy<LineEnds::kLineInput>(content) : SplitBy<LineEnds::kAnyEnd>(content);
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
