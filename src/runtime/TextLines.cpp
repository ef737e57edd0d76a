/*
 * Splits a text into lines through LineCursor and joins lines back with CR LF. The views
 * SplitLines returns point into the caller's text, so that text must outlive them.
 */
#include "runtime/TextLines.h"

#include <cstring>

namespace startscreen {

std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule) {
  std::vector<std::string_view> lines;
  LineCursor cursor(content, rule);
  for (LineSpan line; cursor.Next(line);) lines.push_back(content.substr(line.begin, line.end - line.begin));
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
