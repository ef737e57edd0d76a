#include "host/report/LineDiff.h"

#include <algorithm>
#include <cstdint>

namespace startscreen::host {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The largest middle part, in lines of each file, whose longest common subsequence is looked
// for line by line; a larger change is shown as taken out and put in as a whole.
constexpr size_t kMostCells = 4'000'000;

}  // namespace

bool IsBinary(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

std::vector<DiffLine> LineDiff(std::string_view before, std::string_view after, int context) {
  const std::vector<std::string_view> a = Lines(before), b = Lines(after);
  // The lines both files begin and end with stay out of the search.
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const size_t n = a.size() - head - tail, m = b.size() - head - tail;
  if (n == 0 && m == 0) return {};

  // Every line of both files in order, marked kept, removed or added.
  std::vector<DiffLine> all;
  for (size_t i = 0; i < head; ++i) all.push_back({DiffLine::Kind::Kept, int(i + 1), int(i + 1), a[i]});
  if (n * m <= kMostCells) {
    // The longest common subsequence of the middle parts, from their ends.
    std::vector<uint32_t> lcs((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint32_t& { return lcs[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
      for (size_t j = m; j-- > 0;)
        at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        all.push_back({DiffLine::Kind::Kept, int(head + i + 1), int(head + j + 1), a[head + i]});
        ++i, ++j;
      } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
        all.push_back({DiffLine::Kind::Removed, int(head + i + 1), 0, a[head + i]});
        ++i;
      } else {
        all.push_back({DiffLine::Kind::Added, 0, int(head + j + 1), b[head + j]});
        ++j;
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) all.push_back({DiffLine::Kind::Removed, int(head + i + 1), 0, a[head + i]});
    for (size_t j = 0; j < m; ++j) all.push_back({DiffLine::Kind::Added, 0, int(head + j + 1), b[head + j]});
  }
  for (size_t k = 0; k < tail; ++k)
    all.push_back({DiffLine::Kind::Kept, int(head + n + k + 1), int(head + m + k + 1), a[head + n + k]});

  // Only the changes, each with its unchanged lines around it.
  std::vector<bool> keep(all.size(), false);
  for (size_t k = 0; k < all.size(); ++k) {
    if (all[k].kind == DiffLine::Kind::Kept) continue;
    const size_t from = k >= static_cast<size_t>(context) ? k - context : 0;
    const size_t to = std::min(all.size(), k + context + 1);
    for (size_t x = from; x < to; ++x) keep[x] = true;
  }
  std::vector<DiffLine> out;
  for (size_t k = 0; k < all.size(); ++k) {
    if (keep[k]) out.push_back(all[k]);
    else if (k > 0 && keep[k - 1]) out.push_back({DiffLine::Kind::Gap, 0, 0, {}});
  }
  if (!keep.front()) out.insert(out.begin(), DiffLine{DiffLine::Kind::Gap, 0, 0, {}});
  return out;
}

}  // namespace startscreen::host
