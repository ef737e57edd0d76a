#include "host/scratch/PathTranslator.h"

#include <algorithm>

namespace startscreen::host {

void PathTranslator::Add(std::string from, std::string to) {
  if (from.empty() || from == to) return;
  pairs_.emplace_back(std::move(from), std::move(to));
  // Longest first, so that a folder inside another one is translated as itself.
  std::sort(pairs_.begin(), pairs_.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string PathTranslator::operator()(const std::string& text) const {
  std::string out = text;
  for (const auto& [from, to] : pairs_) {
    size_t at = 0;
    while ((at = out.find(from, at)) != std::string::npos) {
      out.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return out;
}

}  // namespace startscreen::host
