#include "runtime/TextLines.h"

#include <cstring>

namespace startscreen {

namespace {
template <LineEnds rule>
std::vector<std::string_view> SplitBy(std::string_view content) {
  std::vector<std::string_view> lines;
  const char* p = content.data();
  const char* const end = p + content.size();
  while (p < end) {
    const char* const stop = line_ends::FindLineEnd(p, end, rule);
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
