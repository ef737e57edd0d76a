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
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/NumberReading.h"
#include "runtime/TextLines.h"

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
    const std::vector<std::string_view> lines = SplitLines(content);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == 0) {
        f.lastEntry = lines[0].size() > 10 ? std::string(lines[0].substr(10)) : "";
        continue;
      }
      // Name and count split at the last "=", and the count read by the leading-number rule,
      // as the fold reads them; a count the fold keeps unread (beyond the range) adds nothing.
      const size_t eq = lines[i].rfind('=');
      if (eq == std::string_view::npos) continue;
      ++f.pictures;
      try {
        const double count = LeadingNumber(lines[i].substr(eq + 1));
        if (std::isfinite(f.changes + count)) f.changes += count; else ++f.unreadCounts;
      } catch (const RuntimeError&) {
        ++f.unreadCounts;
      }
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
