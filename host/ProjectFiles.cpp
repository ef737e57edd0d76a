/*
 * Gathers a few facts from a project folder: the picture change totals, the size of the picture
 * journal, and the start time and date. ReadProjectFiles looks up each file with FindCaseless and
 * reads the text ones with ReadLines. A file that is not found gives an empty path and thus no
 * lines, so its fields keep their defaults.
 */
#include "host/ProjectFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  if (path.empty()) return lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the "\r" of a CRLF line end, which would otherwise become part of the
    // values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}



}  // namespace

// Walks the path one part at a time, so "Parameter/Info.ini" also finds "PARAMETER/info.ini". An
// exact name wins; otherwise the first entry equal but for case is taken. The first part without a
// match ends the search with an empty result.
std::string FindCaseless(const std::string& root, const std::string& relative) {
  fs::path at(root);
  for (const std::string& part : Split(relative, '/')) {
    std::error_code ec;
    if (fs::exists(at / part, ec)) { at /= part; continue; }
    bool found = false;
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      std::string name = entry.path().filename().string();
      if (name.size() == part.size() &&
          std::equal(name.begin(), name.end(), part.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          })) {
        at /= name;
        found = true;
        break;
      }
    }
    if (!found) return "";
  }
  return at.string();
}

ProjectFiles ReadProjectFiles(const std::string& project) {
  ProjectFiles f;
  const std::string totals = FindCaseless(project, "PicChange.Log");
  if (!totals.empty()) {
    f.journal = true;
    const std::vector<std::string> lines = ReadLines(totals);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == 0) {
        // The first line is no total: the entry is what follows its first ten characters, or empty
        // when there is nothing after them.
        f.lastEntry = lines[0].size() > 10 ? lines[0].substr(10) : "";
        continue;
      }
      const size_t eq = lines[i].find('=');
      if (eq == std::string::npos) continue;
      ++f.pictures;
      // Lines "a=3" and "b=4" give two pictures and add 7 changes; a value that does not start
      // with a number adds 0.
      f.changes += std::strtod(lines[i].c_str() + eq + 1, nullptr);
    }
  }
  const std::string journal = FindCaseless(project, "Pics.Log");
  std::error_code ec;
  if (!journal.empty()) {
    f.picsLog = true;
    f.picsLogBytes = fs::file_size(journal, ec);
  }
  bool general = false;
  for (const std::string& line : ReadLines(FindCaseless(project, "Parameter/Info.ini"))) {
    if (!line.empty() && line[0] == '[') {
      // For "[General]" the bracket is at 8, so 7 characters are taken. Without a "]" the length
      // wraps to a huge value and the rest of the line is the name.
      std::string name = line.substr(1, line.find(']') - 1);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      general = name == "GENERAL";
      continue;
    }
    const size_t eq = line.find('=');
    if (!general || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "StartTime") f.startTime = line.substr(eq + 1);
    if (key == "StartDate") f.startDate = line.substr(eq + 1);
  }
  return f;
}

}  // namespace startscreen::host
