#include "host/summary/ProjectRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <sstream>
#include <vector>

#include "config/IniLines.h"
#include "hosting/Split.h"
#include "hosting/Utf8Path.h"
#include "pictures/PictureTotals.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// The bytes of a file; empty for anything that is not a file that can be read (a folder of
// the name, say).
std::string Slurp(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(PathOf(path), ec)) return "";
  std::ifstream in(PathOf(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string FindCaseless(const std::string& root, const std::string& relative) {
  fs::path at = PathOf(root);
  for (const std::string& part : Split(relative, '/')) {
    std::error_code ec;
    if (fs::exists(at / PathOf(part), ec)) { at /= PathOf(part); continue; }
    bool found = false;
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      const std::string name = Utf8Of(entry.path().filename());
      if (SameNameIgnoringCase(name, part)) {
        at /= entry.path().filename();
        found = true;
        break;
      }
    }
    if (!found) return "";
  }
  return Utf8Of(at);
}

ProjectRecords ReadProjectRecords(const std::string& project) {
  ProjectRecords f;
  // The totals by the journal's own line rule: the date line, then one line a picture.
  const std::string totals = FindCaseless(project, "PicChange.Log");
  if (!totals.empty()) {
    f.journal = true;
    const std::string content = Slurp(totals);
    const PictureTotals read = ReadPictureTotals(content);
    if (read.firstLine.size() > 10) f.lastEntry = std::string(read.firstLine.substr(10));
    for (const PictureTotal& total : read.totals) {
      // A line without "=" names no picture; a count the fold keeps unread (beyond the
      // range) adds nothing.
      if (!total.named) continue;
      ++f.pictures;
      if (total.count && std::isfinite(f.changes + *total.count))
        f.changes += *total.count;
      else
        ++f.unreadCounts;
    }
  }
  const std::string journal = FindCaseless(project, "Pics.Log");
  std::error_code ec;
  if (!journal.empty()) {
    f.picsLog = true;
    f.picsLogBytes = fs::file_size(PathOf(journal), ec);
  }
  // The start record by the INI line rule the start reads its files with; names are matched
  // as the profile functions match them, without regard to letter case or blanks around them.
  const std::string info = FindCaseless(project, "Parameter/Info.ini");
  bool general = false;
  if (!info.empty()) {
    ReadIniLines(Slurp(info), [&](const IniLine& line) {
      if (line.kind == IniLineKind::Section) general = EqualIgnoringCase(Trimmed(line.name), "General");
      if (line.kind != IniLineKind::Entry || !general) return true;
      const std::string_view key = Trimmed(line.name);
      if (EqualIgnoringCase(key, "StartTime")) f.startTime = Trimmed(line.value);
      if (EqualIgnoringCase(key, "StartDate")) f.startDate = Trimmed(line.value);
      return true;
    });
  }
  return f;
}

}  // namespace startscreen::host
