#include "runtime/TextLines.h"

#include <cstring>

namespace startscreen {

std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  const char* p = content.data();
  const char* const end = p + content.size();
  while (p < end) {
    const void* found = std::memchr(p, '\r', static_cast<size_t>(end - p));
    if (found == nullptr) {
      lines.emplace_back(p, static_cast<size_t>(end - p));
      break;
    }
    const char* cr = static_cast<const char*>(found);
    lines.emplace_back(p, static_cast<size_t>(cr - p));
    p = cr + 1;
    if (p < end && *p == '\n') ++p;
  }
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
