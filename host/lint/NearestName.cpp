#include "host/lint/NearestName.h"

#include <algorithm>
#include <cctype>

#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

// A folded name for the name written: its number in place of the mark, or 1.
std::string Concrete(const std::string& pattern, const std::string& written) {
  const size_t mark = pattern.find('<');
  if (mark == std::string::npos) return pattern;
  size_t digits = written.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(written[digits - 1]))) --digits;
  const std::string number = digits < written.size() ? written.substr(digits) : "1";
  return pattern.substr(0, mark) + number;
}

}  // namespace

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

std::string NearestName(const std::string& written, const std::vector<std::string>& names) {
  std::string best;
  size_t bestDistance = std::string::npos;
  const std::string upper = UpperCase(written);
  for (const std::string& name : names) {
    const std::string candidate = Concrete(name, written);
    const size_t d = EditDistance(upper, UpperCase(candidate));
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  const size_t allowed = std::max<size_t>(2, written.size() / 4);
  return bestDistance <= allowed ? best : "";
}

}  // namespace startscreen::host
