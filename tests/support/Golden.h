#pragma once
// What a case made, held against a golden file of tests/golden/: a difference shows as the
// lines where the two part, for a person to read. With STARTSCREEN_UPDATE_GOLDEN=1 the case
// writes the file anew from what it made instead (read the change before committing it).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace startscreen::testing {

inline std::filesystem::path GoldenPath(const std::string& name) {
  return std::filesystem::path(STARTSCREEN_SOURCE_DIR) / "tests" / "golden" / name;
}

// Empty when `made` equals the golden file `name`; otherwise where they part.
inline std::string GoldenDifference(const std::string& name, const std::string& made) {
  const std::filesystem::path path = GoldenPath(name);
  if (const char* update = std::getenv("STARTSCREEN_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << made;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "no golden file " + path.string() + " (STARTSCREEN_UPDATE_GOLDEN=1 writes it)";
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (golden == made) return {};
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> want = lines(golden), got = lines(made);
  std::size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  std::ostringstream out;
  out << path.string() << " and what the case made part at line " << first + 1 << " (golden "
      << want.size() << " lines, made " << got.size() << "):\n";
  const std::size_t from = first >= 2 ? first - 2 : 0;
  for (std::size_t i = from; i < first; ++i) out << "  " << want[i] << "\n";
  for (std::size_t i = first; i < std::min(want.size(), first + 5); ++i) out << "- " << want[i] << "\n";
  for (std::size_t i = first; i < std::min(got.size(), first + 5); ++i) out << "+ " << got[i] << "\n";
  return out.str();
}

}  // namespace startscreen::testing
