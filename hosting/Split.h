#pragma once
// A text cut at each separator: "a,,b" gives "a", "" and "b"; a separator at the end adds no
// empty part, and an empty text gives none.
#include <sstream>
#include <string>
#include <vector>

namespace startscreen::host {

inline std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

}  // namespace startscreen::host
