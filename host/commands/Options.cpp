/*
 * Finds the known name closest to a mistyped one by edit distance and turns it into a hint for an
 * error message.
 */
#include "host/commands/Options.h"

#include <algorithm>

namespace startscreen::host {

namespace {

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves for the whole table, so diagonal keeps the previous row's value that the
    // inner loop is about to overwrite.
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

size_t NearestName(const std::string& written, const std::vector<std::string>& names) {
  size_t best = std::string::npos, bestDistance = std::string::npos;
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t d = EditDistance(written, names[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  // Names of up to 11 letters allow two edits, one of 12 allows three. Without any names
  // bestDistance stays npos and nothing matches.
  const size_t allowed = std::max<size_t>(2, written.size() / 4);
  return bestDistance <= allowed ? best : std::string::npos;
}

std::string DidYouMean(const std::string& written, const std::vector<std::string>& names) {
  const size_t nearest = NearestName(written, names);
  return nearest == std::string::npos ? "" : " (did you mean " + names[nearest] + "?)";
}

}  // namespace startscreen::host
