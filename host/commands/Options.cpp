#include "host/commands/Options.h"

#include <algorithm>

namespace startscreen::host {

namespace {

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string DidYouMean(const std::string& written, const std::vector<std::string>& names) {
  std::string best;
  size_t bestDistance = std::string::npos;
  for (const std::string& name : names) {
    const size_t d = EditDistance(written, name);
    if (d < bestDistance) {
      bestDistance = d;
      best = name;
    }
  }
  // A slip changes a letter or two, or a quarter of a long name.
  const size_t allowed = std::max<size_t>(2, written.size() / 4);
  return bestDistance <= allowed ? " (did you mean " + best + "?)" : "";
}

}  // namespace startscreen::host
